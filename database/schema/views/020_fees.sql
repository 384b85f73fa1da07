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
