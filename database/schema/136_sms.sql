-- SMS gateway: outbox states for a message the gateway will not send on its own, and the inbox's note
-- for a message it did not answer on purpose.
--
-- GAGAL sebagian: the modem took some parts of a long message and refused a later one; sending it again
--   whole would repeat what the parent already has, so a person decides.
-- DITAHAN: found waiting much longer than the gateway ever lets a message wait (a restored or copied
--   database); it goes out only when a person releases it in "SMS Keluar".
alter table public.tsmskeluar drop constraint if exists tsmskeluar_status_check;
alter table public.tsmskeluar add constraint tsmskeluar_status_check
    check (status in ('MENUNGGU', 'TERKIRIM', 'GAGAL', 'DIHENTIKAN', 'GAGAL sebagian', 'DITAHAN'));
create index if not exists ix_tsmskeluar_ditahan on public.tsmskeluar (kode) where status = 'DITAHAN';

-- Why a received message got no answer although it was a keyword (a sender who is not the guardian).
alter table public.tsmsmasuk add column if not exists keterangan varchar(100);
