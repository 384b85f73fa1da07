-- "Ringkasan Sekolah": the monthly fees of whole years and schools at once.
--
-- What is due, paid, waived and still owed per student period, monthly fee type and month, by the rules of
-- the monthly arrears list (qrtunggakanbulanan): the period's fee lines of the type are due every month of
-- tmbulan, paid is the journal's debet (corrections included), waived its potongan, owed never below 0.
-- The arrears list reads one period at a time through lateral subqueries; a dashboard that adds up a whole
-- year reads the same figures set-wise instead: the due per class setting and type once (qrtarifkelas, with
-- the per-student amounts of qrtarifselisih),
-- the paid and waived sums kept per period, type and month beside the journal (tdibayarbulanan), joined by
-- key. A filter on the year, and on the month, reaches both before anything is added up. A change to what
-- the arrears list counts belongs here too.
create or replace view public.qrringkasanbulanan as
select r.kodethnpelajaran, r.kode as kodeperiode, j.kode as kodejenispembayaran, b.kode as kodebulan, b.bulan,
       k.skelas, d.besarpersiswa as besar, coalesce(p.debet, 0)::double precision as dibayar,
       coalesce(p.potongan, 0)::double precision as potongan,
       greatest(d.besarpersiswa - coalesce(p.debet, 0)::double precision - coalesce(p.potongan, 0)::double precision,
                0)::double precision
           as besartunggakan
from public.tperiode r
join public.tsiswa s on s.kode = r.kodesiswa
join public.qrkelas k on k.kode = r.kodeskelas
join public.tmjenispembayaran j on j.isbulanan and not j.isdelete and j.kode <> 0
join public.qrtarifkelas tk
  on tk.kodethnpelajaran = r.kodethnpelajaran and tk.kodeskelas = r.kodeskelas and tk.kodejenispembayaran = j.kode
left join public.qrtarifselisih ts on ts.kodeperiode = r.kode and ts.kodejenispembayaran = j.kode
cross join lateral (select (tk.besar + coalesce(ts.selisih, 0))::double precision as besarpersiswa) d
cross join public.tmbulan b
-- The kept sums are reached through the year's periods, so that a year's figures are read in one pass.
left join (select k.kodeperiode, k.kodejenispembayaran, k.kodebulan, k.debet, k.potongan, kp.kodethnpelajaran
           from public.tdibayarbulanan k
           join public.tperiode kp on kp.kode = k.kodeperiode) p
       on p.kodethnpelajaran = r.kodethnpelajaran and p.kodeperiode = r.kode
      and p.kodejenispembayaran = j.kode and p.kodebulan = b.kode
where r.kodesiswa <> 0;
