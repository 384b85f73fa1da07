-- The kept sums (student savings balances, posted sums per account and day) are written by their
-- triggers only. The trigger functions run as their owner, and the programs' role keeps only the right
-- to read the sums: a balance cannot be changed without a ledger line, and so without an audit row.

-- A line changed in place (the programs never do, but the role may) moves the sums as well, so that the
-- kept balance always equals the ledger added up.
create or replace function public.ttabungan_saldo() returns trigger language plpgsql
security definer set search_path = pg_catalog, public as $$
begin
    if tg_op in ('UPDATE', 'DELETE') then
        update public.tsaldotabungan b
           set debet = b.debet - coalesce(old.debet, 0), kredit = b.kredit - coalesce(old.kredit, 0),
               jumlah = b.jumlah - 1
          from public.tperiode p
         where p.kode = old.kodeperiode and b.kodesiswa = p.kodesiswa;
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        insert into public.tsaldotabungan as b (kodesiswa, debet, kredit, jumlah)
        select p.kodesiswa, coalesce(new.debet, 0), coalesce(new.kredit, 0), 1
          from public.tperiode p where p.kode = new.kodeperiode
        on conflict (kodesiswa) do update
           set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit, jumlah = b.jumlah + 1;
        return new;
    end if;
    return old;
end;
$$;

drop trigger if exists ttabungan_saldo on public.ttabungan;
create trigger ttabungan_saldo after insert or update of kodeperiode, debet, kredit or delete on public.ttabungan
    for each row execute function public.ttabungan_saldo();

alter function public.tsaldotabungan_baru() security definer set search_path = pg_catalog, public;
alter function public.tperiode_saldotabungan() security definer set search_path = pg_catalog, public;
alter function public.tdtransaksi_bukubesar() security definer set search_path = pg_catalog, public;
alter function public.tdtransaksi_bukubesar_kosong() security definer set search_path = pg_catalog, public;

revoke insert, update, delete, truncate on public.tsaldotabungan, public.tbukubesar from kalvoro_app;
grant select on public.tsaldotabungan, public.tbukubesar to kalvoro_app;

