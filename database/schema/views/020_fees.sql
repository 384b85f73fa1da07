-- fee catalogue

-- Fee lines of a student period: every tariff of the period's year for the class level and major of its
-- class setting, with the per-student amount replacing the tariff where one is set. Read by key
-- (kodeperiode, kodethnpelajaran), so it stays a plain join without aggregates.
create or replace view public.qrpembayaransiswa as
select p.kode as kodeperiode, p.kodethnpelajaran, t.kodekelas, t.kodejurusan,
       t.kodejenispembayaran, t.kodeuraianpembayaran,
       coalesce(u.norek, '')::varchar(10) as norek,
       coalesce(u.uraianpembayaran, '')::varchar(75) as uraianpembayaran,
       t.besar,
       coalesce(ps.besar, t.besar) as besarpersiswa
from public.tperiode p
join public.tskelas s on s.kode = p.kodeskelas
join public.tspembayaran t
     on t.kodethnpelajaran = p.kodethnpelajaran and t.kodekelas = s.kodekelas and t.kodejurusan = s.kodejurusan
left join public.tmuraianpembayaran u on u.kode = t.kodeuraianpembayaran
left join public.tspembayaranpersiswa ps
     on ps.kodeperiode = p.kode and ps.kodejenispembayaran = t.kodejenispembayaran
    and ps.kodeuraianpembayaran = t.kodeuraianpembayaran
where t.kode <> 0 and not t.isdelete;

-- Items per year and fee type as they occur among the tariffs. The placeholder tariff gives the empty
-- first choice (fee type 0) that the item look-ups always admit.
create or replace view public.qruraianlook as
select distinct t.kodethnpelajaran, t.kodejenispembayaran, t.kodeuraianpembayaran,
       coalesce(u.uraianpembayaran, '')::varchar(75) as uraianpembayaran
from public.tspembayaran t
left join public.tmuraianpembayaran u on u.kode = t.kodeuraianpembayaran
where not t.isdelete;

-- The same items with the account of their fee type, for the cash windows; the placeholder gives the
-- row of account 0.
create or replace view public.qrpembayaran as
select distinct coalesce(j.koderoot3, 0)::bigint as koderoot3, t.kodethnpelajaran, t.kodejenispembayaran, t.kodeuraianpembayaran,
       coalesce(u.uraianpembayaran, '')::varchar(75) as uraianpembayaran
from public.tspembayaran t
join public.tmjenispembayaran j on j.kode = t.kodejenispembayaran
left join public.tmuraianpembayaran u on u.kode = t.kodeuraianpembayaran
where not t.isdelete;

-- journal
-- Balances and payment lists over the journal. Every view groups by the keys the windows filter on
-- (student period, fee type, month or item), so a filter on them reaches the journal's indexes before
-- anything is added up. Only fee lines count (ispembayaran); cash entries never show here.

-- Due for one month of a monthly fee, or for a whole installment fee: the period's fee lines of the type.
create or replace view public.qrtotalbelumdibayarbulanan as
select f.kodethnpelajaran, f.kodeperiode, f.kodejenispembayaran,
       sum(f.besarpersiswa)::double precision as besarpersiswa
from public.qrpembayaransiswa f
group by f.kodethnpelajaran, f.kodeperiode, f.kodejenispembayaran;

-- What the journal holds per period, fee type, month and item: paid (debet; corrections included, their
-- debet settles the bill) and waived (potongan). The balance views below add it up by their own keys.
create or replace view public.qrtotaldibayar as
select p.kodethnpelajaran, h.kodeperiode, d.kodejenispembayaran, d.kodebulan, d.kodeuraianpembayaran,
       sum(d.debet)::double precision as total, sum(d.potongan)::double precision as potongan
from public.tmtransaksi h
join public.tdtransaksi d on d.kodemtransaksi = h.kode
join public.tperiode p on p.kode = h.kodeperiode
where d.ispembayaran
group by p.kodethnpelajaran, h.kodeperiode, d.kodejenispembayaran, d.kodebulan, d.kodeuraianpembayaran;

-- Paid per period, fee type and month.
create or replace view public.qrtotalsudahdibayarbulanan as
select kodethnpelajaran, kodeperiode, kodejenispembayaran, kodebulan, sum(total)::double precision as total
from public.qrtotaldibayar
group by kodethnpelajaran, kodeperiode, kodejenispembayaran, kodebulan;

-- Waived per period, fee type and month.
create or replace view public.qrtotalpotonganbulanan as
select kodeperiode, kodejenispembayaran, kodebulan, sum(potongan)::double precision as potongan
from public.qrtotaldibayar
group by kodeperiode, kodejenispembayaran, kodebulan;

-- Due per fee line (per-item fees).
create or replace view public.qrtotalbelumdibayarperitem as
select f.kodethnpelajaran, f.kodeperiode, f.kodejenispembayaran, f.kodeuraianpembayaran,
       sum(f.besarpersiswa)::double precision as besarpersiswa
from public.qrpembayaransiswa f
group by f.kodethnpelajaran, f.kodeperiode, f.kodejenispembayaran, f.kodeuraianpembayaran;

-- Paid per period, fee type and item, whatever the month.
create or replace view public.qrtotalsudahdibayarperitem as
select kodethnpelajaran, kodeperiode, kodejenispembayaran, kodeuraianpembayaran, sum(total)::double precision as total
from public.qrtotaldibayar
group by kodethnpelajaran, kodeperiode, kodejenispembayaran, kodeuraianpembayaran;

-- One row per payment action or correction action (the lines of one visit with one cancellation key and
-- one ket1; every correction has a key of its own, so two corrections of one fee are two rows), for the payment desk, its receipt and the SMS. Each action has one fee type and one month;
-- per-item and voluntary actions also one item. kodedtransaksi (the action's first line) orders actions
-- as they were made.
create or replace view public.qrviewpembayaran as
select p.kodethnpelajaran, h.kodeperiode, d.kodejenispembayaran, h.ke, h.tgl, d.ket1,
       sum(d.debet)::double precision as total, h.nokwitansi, d.kodemtransaksi, d.kodepembatalan,
       min(d.kode) as kodedtransaksi, d.kodebulan,
       (case when j.isperitem or j.issukarela then d.kodeuraianpembayaran else 0 end)::bigint as kodeuraianpembayaran,
       coalesce(j.isbulanan, false) as isbulanan, coalesce(j.isangsuran, false) as isangsuran,
       coalesce(j.isperitem, false) as isperitem, coalesce(j.issukarela, false) as issukarela, d.iskoreksi
from public.tmtransaksi h
join public.tdtransaksi d on d.kodemtransaksi = h.kode
join public.tperiode p on p.kode = h.kodeperiode
left join public.tmjenispembayaran j on j.kode = d.kodejenispembayaran
where d.ispembayaran
group by p.kodethnpelajaran, h.kodeperiode, d.kodejenispembayaran, h.ke, h.tgl, d.ket1, h.nokwitansi,
         d.kodemtransaksi, d.kodepembatalan, d.kodebulan,
         (case when j.isperitem or j.issukarela then d.kodeuraianpembayaran else 0 end),
         j.isbulanan, j.isangsuran, j.isperitem, j.issukarela, d.iskoreksi;

-- The payment actions and corrections of each kind of fee, for the payment windows' lists and the
-- installment numbering.
create or replace view public.qrviewbulanan as
select * from public.qrviewpembayaran where isbulanan;

create or replace view public.qrviewangsuran as
select * from public.qrviewpembayaran where isangsuran;

create or replace view public.qrviewperitem as
select * from public.qrviewpembayaran where isperitem;

create or replace view public.qrviewsukarela as
select * from public.qrviewpembayaran where issukarela;
