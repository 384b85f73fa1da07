-- SMS gateway: what the keyword auto-reply reads.
--
-- One row per payment action (the lines of one visit with one cancellation key and one ket1) of the
-- configured current year; corrections (no cancellation key) are not payments the parent made.
-- kuncisms is the keyword of tkuncisms row 1, 2 or 3, a blank and the student's noinduk, upper-cased;
-- nohpwali lets the gateway answer only the student's registered guardian. kodedtransaksi orders the
-- actions as they were made. A filter on kuncisms is applied to the students before the journal is read.
create or replace view public.smslaporanpembayaran as
select h.kodeperiode, s.noinduk, s.nama, k.skelas, h.kodeuser, d.kodejenispembayaran, h.tgl, d.ket1, h.ke,
       h.nokwitansi, sum(d.debet)::double precision as total,
       upper(coalesce(c.kunci, '') || ' ' || coalesce(s.noinduk, ''))::text as kuncisms, s.nohpwali,
       min(d.kode) as kodedtransaksi, c.kode as kodekunci
from public.tkuncisms c
join public.tmjenispembayaran j on (c.kode = 1 and j.isbulanan) or (c.kode = 2 and j.isangsuran)
                                or (c.kode = 3 and j.isperitem)
cross join public.tsiswa s
join public.tperiode p on p.kodesiswa = s.kode
     and p.kodethnpelajaran = (select y.kodethnpelajaran from public.tsthnpelajaran y where y.kode = 1)
left join public.qrkelas k on k.kode = p.kodeskelas
join public.tmtransaksi h on h.kodeperiode = p.kode
join public.tdtransaksi d on d.kodemtransaksi = h.kode and d.kodejenispembayaran = j.kode
where c.kode in (1, 2, 3) and d.ispembayaran and d.kodepembatalan <> 0
group by c.kode, c.kunci, s.noinduk, s.nama, s.nohpwali, k.skelas, h.kodeperiode, h.kodeuser, d.kodejenispembayaran,
         h.tgl, d.ket1, h.ke, h.nokwitansi, d.kodemtransaksi, d.kodepembatalan;

create or replace view public.smslaporanbulanan as
select kodeperiode, noinduk, nama, skelas, kodeuser, kodejenispembayaran, tgl, ket1, ke, nokwitansi, total, kuncisms,
       nohpwali, kodedtransaksi
from public.smslaporanpembayaran where kodekunci = 1;

create or replace view public.smslaporanangsuran as
select kodeperiode, noinduk, nama, skelas, kodeuser, kodejenispembayaran, tgl, ket1, ke, nokwitansi, total, kuncisms,
       nohpwali, kodedtransaksi
from public.smslaporanpembayaran where kodekunci = 2;

create or replace view public.smslaporanperitem as
select kodeperiode, noinduk, nama, skelas, kodeuser, kodejenispembayaran, tgl, ket1, ke, nokwitansi, total, kuncisms,
       nohpwali, kodedtransaksi
from public.smslaporanpembayaran where kodekunci = 3;

-- Arrears reminders per fee line of a per-item or installment fee type, for the current members only
-- (active, not graduated): besar is the fee line, dibayar the debet paid on its item; a discount is
-- waived as in the arrears lists, and what is owed is never below 0. As there, the journal is read
-- per student period inside lateral subqueries, so a filter on year, class or fee type comes first.
create or replace view public.smstunggakanperitem as
select p.kode as kodeperiode, s.barcode, s.noinduk, s.nama, k.skelas, j.kode as kodejenispembayaran,
       f.kodeuraianpembayaran, f.uraianpembayaran, f.besarpersiswa as besar,
       coalesce(paid.total, 0)::double precision as dibayar, coalesce(paid.potongan, 0)::double precision as potongan,
       greatest(f.besarpersiswa - coalesce(paid.total, 0) - coalesce(paid.potongan, 0), 0)::double precision
           as besartunggakan,
       s.nohpwali, p.kodethnpelajaran, t.thnpelajaran
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran
join public.tmjenispembayaran j on (j.isperitem or j.isangsuran) and not j.isdelete and j.kode <> 0
join lateral (select d.kodeuraianpembayaran, min(d.uraianpembayaran)::varchar(75) as uraianpembayaran,
                     sum(d.besarpersiswa)::double precision as besarpersiswa
              from public.qrpembayaransiswa d
              where d.kodeperiode = p.kode and d.kodejenispembayaran = j.kode
              group by d.kodeuraianpembayaran) f on true
left join lateral (select sum(l.debet) as total, sum(l.potongan) as potongan
                   from public.tmtransaksi h
                   join public.tdtransaksi l on l.kodemtransaksi = h.kode
                   where h.kodeperiode = p.kode and l.ispembayaran and l.kodejenispembayaran = j.kode
                     and l.kodeuraianpembayaran = f.kodeuraianpembayaran) paid on true
where p.kodesiswa <> 0 and p.isaktif and not p.isalumni;
