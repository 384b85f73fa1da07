-- SMS gateway: what the keyword auto-reply reads.
--
-- One row per payment action (the lines of one visit with one cancellation key and one ket1) of the
-- configured current year; corrections (iskoreksi) are not payments the parent made.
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
where c.kode in (1, 2, 3) and d.ispembayaran and not d.iskoreksi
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

-- Arrears reminders per fee line of a per-item fee type: the arrears list's rows (besar the fee line,
-- dibayar the debet paid on its item, a discount waived, never below 0), with status telling current
-- members from leavers and graduates: the window chooses which it reminds. A filter on year, class, fee
-- type or item reaches the journal first, as in the list. Installment reminders go once per student and
-- read the arrears per fee type instead.
create or replace view public.smstunggakanperitem as
select q.kodeperiode, s.barcode, q.noinduk, q.nama, q.skelas, q.kodejenispembayaran, q.kodeuraianpembayaran,
       q.uraianpembayaran, q.besar, q.dibayar, q.besartunggakan, q.nohpwali, q.kodethnpelajaran, t.thnpelajaran,
       q.status
from public.qrtunggakanperitem q
join public.tperiode p on p.kode = q.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.tmthnpelajaran t on t.kode = q.kodethnpelajaran;

-- The guardians a payment notice may reach: the registered numbers (nohpwali, and wali_notelp where the
-- school filled that one) of the current members, by the student's name. The relay compares the numbers
-- in their normalised form.
create or replace view public.smswalisiswa as
select q.kodesiswa, q.nama, q.nohpwali, s.wali_notelp
from public.qrdaftarsiswa q
join public.tsiswa s on s.kode = q.kodesiswa;
