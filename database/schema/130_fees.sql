-- Corrections apart from payments: a correction settles a bill without cash, so the cash lists and the
-- payment reports must tell its lines from money received, and it is taken back one action at a time
-- (only in the corrections window), like a payment at the desk.

alter table public.tdtransaksi add column if not exists iskoreksi boolean not null default false;

-- The corrections already written: their visits carry the correction receipt "KOR-...".
update public.tdtransaksi d
   set iskoreksi = true
  from public.tmtransaksi h
 where h.kode = d.kodemtransaksi and d.ispembayaran and h.nokwitansi like 'KOR-%' and not d.iskoreksi;

-- Each earlier correction action gets a cancellation key of its own. The lines of one action were written
-- one per fee line in key order with one ket1, so the n-th line of an item within (visit, fee type, month,
-- ket1) belongs to the n-th action; the actions of a visit are numbered from the visit's first free key.
with line as (
    select d.kode, d.kodemtransaksi, d.kodejenispembayaran, d.kodebulan, d.ket1,
           row_number() over (partition by d.kodemtransaksi, d.kodejenispembayaran, d.kodebulan, d.ket1,
                                           d.kodeuraianpembayaran
                              order by d.kode) as n
      from public.tdtransaksi d
     where d.iskoreksi and coalesce(d.kodepembatalan, 0) = 0
), action as (
    select l.*, min(l.kode) over (partition by l.kodemtransaksi, l.kodejenispembayaran, l.kodebulan, l.ket1, l.n)
               as first_line
      from line l
), numbered as (
    select a.kode, a.kodemtransaksi,
           dense_rank() over (partition by a.kodemtransaksi order by a.first_line) as r
      from action a
)
update public.tdtransaksi d
   set kodepembatalan = coalesce((select max(o.kodepembatalan) + 1 from public.tdtransaksi o
                                   where o.kodemtransaksi = n.kodemtransaksi and o.kodepembatalan <> 0),
                                 n.kodemtransaksi) + n.r - 1
  from numbered n
 where d.kode = n.kode;

create index if not exists ix_tdtransaksi_kodemtransaksi_pembatalan
    on public.tdtransaksi (kodemtransaksi, kodepembatalan);
