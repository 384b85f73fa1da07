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
