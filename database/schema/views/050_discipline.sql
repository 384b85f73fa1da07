-- Boarding discipline: permits, exits and returns with the student's data, violations with their types.
-- The enrolment is joined whatever its state, so a leaver's permits and violations stay listed.

-- Permits on their way to the gate (requested or approved).
create or replace view public.qrviewijinkeluar as
select i.kode, i.kodeperiode, i.kodeuserzempa, i.kodeuserguru, i.tgl, i.tgl_mulai, i.tgl_sampai,
       s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas, i.isguru, i.ket, i.jam
from public.tijinkeluar1 i
join public.tperiode p on p.kode = i.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas;

create or replace view public.qrviewijinpulang as
select i.kode, i.kodeperiode, i.kodeuserzempa, i.kodeuserguru, i.tgl, i.tgl_mulai, i.tgl_sampai,
       s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas, i.isguru, i.ket, i.jam
from public.tijinpulang1 i
join public.tperiode p on p.kode = i.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas;

-- Every exit through the gate, returned or not; the lists of students still out filter on iskembali.
create or replace view public.qrviewijinkeluarsatpam as
select x.kode, x.kodeperiode, x.kodeuserzempa, x.kodeuserguru, x.kodesatpam, x.tgl, s.noinduk, s.nama,
       coalesce(k.skelas, '')::text as skelas, x.ket, x.jam, x.tgl_mulai, x.tgl_sampai, x.ket_terlambat,
       x.iskembali, x.tgl_kembali, x.tgl_tenggang
from public.tijinkeluar x
join public.tperiode p on p.kode = x.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas;

create or replace view public.qrviewijinpulangsatpam as
select x.kode, x.kodeperiode, x.kodeuserzempa, x.kodeuserguru, x.kodesatpam, x.tgl, s.noinduk, s.nama,
       coalesce(k.skelas, '')::text as skelas, x.ket, x.jam, x.tgl_mulai, x.tgl_sampai, x.ket_terlambat,
       x.iskembali, x.tgl_kembali, x.tgl_tenggang
from public.tijinpulang x
join public.tperiode p on p.kode = x.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas;

-- Returned exits.
create or replace view public.qrviewijinkeluarkembali as
select x.kode, x.kodeperiode, x.kodeuserzempa, x.kodeuserguru, x.tgl, x.tgl_kembali, x.tgl_sampai,
       s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas, x.ket, x.jam, x.ket_terlambat, x.tgl_mulai
from public.tijinkeluar x
join public.tperiode p on p.kode = x.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
where x.iskembali;

create or replace view public.qrviewijinpulangkembali as
select x.kode, x.kodeperiode, x.kodeuserzempa, x.kodeuserguru, x.tgl, x.tgl_kembali, x.tgl_sampai,
       s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas, x.ket, x.jam, x.ket_terlambat, x.tgl_mulai
from public.tijinpulang x
join public.tperiode p on p.kode = x.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
where x.iskembali;

-- One line per student of an incident; the type is the student's own (tdpelanggaran.kodepoint).
create or replace view public.qrviewpelanggaran as
select m.kode, m.tgl, m.ke, d.kode as kodedtransaksi, d.kodeperiode, d.masalah as peristiwa, d.solusi, d.hukuman,
       t.pelanggaran, t.point, d.kodepoint, m.kodeuser, m.kodethnpelajaran
from public.tdpelanggaran d
join public.tmpelanggaran m on m.kode = d.kodempelanggaran
left join public.tpointpelanggaran t on t.kode = d.kodepoint;

create or replace view public.qrlaporanpelanggaran as
select m.kode, d.kode as kodedtransaksi, m.ke, m.tgl, d.kodeperiode, s.noinduk, s.nama,
       coalesce(k.skelas, '')::text as skelas, t.pelanggaran, t.point, d.masalah as peristiwa, d.solusi, d.hukuman,
       m.kodeuser, u.nama as petugas
from public.tdpelanggaran d
join public.tmpelanggaran m on m.kode = d.kodempelanggaran
join public.tperiode p on p.kode = d.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
left join public.tpointpelanggaran t on t.kode = d.kodepoint
left join public.tuser u on u.kode = m.kodeuser;
