-- "Ringkasan Sekolah": the monthly fees of whole years and schools at once.
--
-- What is due, paid, waived and still owed per student period, monthly fee type and month, by the rules of
-- the monthly arrears list (qrtunggakanbulanan): the period's fee lines of the type are due every month of
-- tmbulan, paid is the journal's debet (corrections included), waived its potongan, owed never below 0.
-- The arrears list reads one period at a time through lateral subqueries; a dashboard that adds up a whole
-- year reads the same figures set-wise instead: the due per period and type once (qrtotalbelumdibayarbulanan),
-- the paid and waived sums kept per period, type and month beside the journal (tdibayarbulanan), joined by
-- key. A filter on the year, and on the month, reaches both before anything is added up. A change to what
-- the arrears list counts belongs here too.
create or replace view public.qrringkasanbulanan as
select d.kodethnpelajaran, d.kodeperiode, d.kodejenispembayaran, b.kode as kodebulan, b.bulan, k.skelas,
       d.besarpersiswa as besar, coalesce(p.debet, 0)::double precision as dibayar,
       coalesce(p.potongan, 0)::double precision as potongan,
       greatest(d.besarpersiswa - coalesce(p.debet, 0)::double precision - coalesce(p.potongan, 0)::double precision,
                0)::double precision
           as besartunggakan
from public.qrtotalbelumdibayarbulanan d
join public.tmjenispembayaran j on j.kode = d.kodejenispembayaran and j.isbulanan and not j.isdelete and j.kode <> 0
join public.tperiode r on r.kode = d.kodeperiode and r.kodesiswa <> 0
join public.tsiswa s on s.kode = r.kodesiswa
join public.qrkelas k on k.kode = r.kodeskelas
cross join public.tmbulan b
left join public.tdibayarbulanan p
       on p.kodeperiode = d.kodeperiode and p.kodejenispembayaran = d.kodejenispembayaran and p.kodebulan = b.kode;
