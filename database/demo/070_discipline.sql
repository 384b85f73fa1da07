-- Demo discipline: violation types, permits to go out and home in every state (requested, approved, out,
-- back on time, back late), punishments of late returns and violations of the last weeks. Dates follow
-- the day the demo is built, so the desks show today's business. Fixed keys; rows already there stay.
--   staff 101 (Ustadz Hasan Basri, teacher), 102 (Ahmad Zaini, board), 103 (Pak Slamet, guard): no
--   password until the administrator gives them one (kalvoro --reset-password NAME).

insert into public.tuser (kode, usr, nama, pwd, isdelete) values
    (101, 'HASAN', 'Ustadz Hasan Basri', null, false),
    (102, 'ZAINI', 'Ahmad Zaini', null, false),
    (103, 'SLAMET', 'Pak Slamet', null, false)
on conflict (kode) do nothing;

-- Their rights, every row of the rights window: the teacher the permits of a teacher, counselling, marks
-- and attendance; the board the permits of the board and the violations; the guard the gate.
select pg_advisory_xact_lock(hashtext('tmenu'));
with allowed (kodeuser, namamenu) as (values
    (101, 'AdvPage11'), (101, 'AdvToolBar39'), (101, 'AdvToolBar52'), (101, 'AdvToolBar70'), (101, 'AdvToolBar71'),
    (101, 'AdvPage10'), (101, 'AdvToolBar42'), (101, 'AdvToolBar69'), (101, 'AdvToolBar73'), (101, 'AdvToolBar74'),
    (101, 'AdvPage12'), (101, 'AdvToolBar50'), (101, 'AdvToolBar68'), (101, 'AdvToolBar79'),
    (101, 'AdvPage14'), (101, 'AdvToolBar78'), (101, 'AdvToolBar86'), (101, 'AdvToolBar87'), (101, 'AdvToolBar88'),
    (101, 'AdvPage9'), (101, 'AdvToolBar32'), (101, 'AdvToolBar82'), (101, 'AdvToolBar83'),
    (102, 'AdvPage11'), (102, 'AdvToolBar38'), (102, 'AdvToolBar52'), (102, 'AdvToolBar70'), (102, 'AdvToolBar71'),
    (102, 'AdvToolBar72'),
    (102, 'AdvPage10'), (102, 'AdvToolBar41'), (102, 'AdvToolBar69'), (102, 'AdvToolBar73'), (102, 'AdvToolBar74'),
    (102, 'AdvToolBar75'),
    (102, 'AdvPage12'), (102, 'AdvToolBar50'),
    (103, 'AdvPage11'), (103, 'AdvToolBar40'), (103, 'AdvToolBar70'),
    (103, 'AdvPage10'), (103, 'AdvToolBar43'), (103, 'AdvToolBar73')
),
missing as (
    select u.kode as kodeuser, d.kode as urut, d.namamenu, d.captionmenu, d.lvl,
           d.namamenu = 'AdvPage16' or exists (select 1 from allowed a
                                                 where a.kodeuser = u.kode and a.namamenu = d.namamenu) as isstatus
    from public.tuser u
    cross join public.tmenudefault d
    where u.kode in (101, 102, 103)
      and not exists (select 1 from public.tmenu m where m.kodeuser = u.kode and m.namamenu = d.namamenu)
),
first as (
    select public.kodebaru('tmenu', greatest((select count(*) from missing), 1)) as kode
)
insert into public.tmenu (kode, kodeuser, captionmenu, namamenu, lvl, isstatus)
select first.kode - 1 + row_number() over (order by m.kodeuser, m.urut), m.kodeuser, m.captionmenu, m.namamenu,
       m.lvl, m.isstatus
from missing m, first;

insert into public.tpointpelanggaran (kode, pelanggaran, point, isdelete) values
    (1, 'Terlambat Kembali Ke Pondok', 10, false),
    (2, 'Tidak Mengikuti Sholat Berjamaah', 5, false),
    (3, 'Keluar Pondok Tanpa Izin', 25, false),
    (4, 'Membawa Telepon Genggam', 20, false),
    (5, 'Berkelahi', 30, false),
    (6, 'Tidak Mengikuti Kajian Kitab', 5, false),
    (7, 'Merokok', 40, true) -- replaced by a stricter rule, kept for the old incidents
on conflict (kode) do nothing;

update public.tmaxpoint set maxpoint = 75 where kode = 1 and maxpoint = 100;

-- Waiting at the gate: two requests of today, one approved permit, one teacher's special permit.
insert into public.tijinkeluar1 (kode, kodeperiode, kodeuserzempa, kodeuserguru, ket, tgl, jam, tgl_mulai, tgl_sampai, isguru) values
    (1, 27, 102, 0, 'Membeli kitab Fathul Qarib di toko kitab', current_date, 2, current_date, current_date, false),
    (2, 31, 102, 0, 'Potong rambut', current_date, 1, current_date, current_date, false),
    (3, 35, 102, 101, 'Periksa gigi di puskesmas', current_date, 3, current_date, current_date, true),
    (4, 40, 0, 101, 'Menjemput adik di terminal', current_date, 2, current_date, current_date, true)
on conflict (kode) do nothing;

-- Exits: two students out now (one past the deadline), earlier exits back on time and late.
insert into public.tijinkeluar (kode, kodeperiode, kodeuserzempa, kodeuserguru, kodesatpam, tgl, jam, ket,
                                tgl_mulai, tgl_sampai, tgl_tenggang, iskembali, tgl_kembali, ket_terlambat) values
    (1, 26, 102, 101, 103, current_date - 20, 2, 'Membeli perlengkapan mandi',
     current_date - 20 + time '13:00', current_date - 20 + time '15:00', current_date - 20 + interval '1 month', true,
     current_date - 20 + time '14:40', 'Tepat Waktu'),
    (2, 29, 102, 101, 103, current_date - 12, 3, 'Ke bank mengambil kiriman',
     current_date - 12 + time '09:00', current_date - 12 + time '12:00', current_date - 12 + interval '1 month', true,
     current_date - 12 + time '13:25', 'Terlambat'),
    (3, 33, 102, 101, 103, current_date - 5, 2, 'Servis sepeda',
     current_date - 5 + time '15:30', current_date - 5 + time '17:30', current_date - 5 + interval '1 month', true,
     current_date - 5 + time '18:05', 'Terlambat'),
    (4, 37, 102, 101, 103, current_date - 1, 2, 'Membeli obat di apotek',
     current_date - 1 + time '10:00', current_date - 1 + time '12:00', current_date - 1 + interval '1 month', true,
     current_date - 1 + time '11:30', 'Tepat Waktu'),
    (5, 30, 102, 101, 103, current_date, 2, 'Mengantar surat ke kantor desa',
     current_date + time '07:30', current_date + time '09:30', current_date + interval '1 month', false, null, null),
    (6, 44, 0, 101, 103, current_date, 4, 'Menghadiri pernikahan kakak',
     current_date + time '08:00', current_date + time '12:00', current_date + interval '1 month', false, null, null)
on conflict (kode) do nothing;

-- Home leave: one request, one approved, students away and back.
insert into public.tijinpulang1 (kode, kodeperiode, kodeuserzempa, kodeuserguru, ket, tgl, jam, tgl_mulai, tgl_sampai, isguru) values
    (1, 48, 102, 0, 'Orang tua sakit', current_date, 3, current_date, current_date + 3, false),
    (2, 52, 102, 101, 'Acara keluarga (khitanan adik)', current_date, 2, current_date, current_date + 2, true)
on conflict (kode) do nothing;

insert into public.tijinpulang (kode, kodeperiode, kodeuserzempa, kodeuserguru, kodesatpam, tgl, jam, ket,
                                tgl_mulai, tgl_sampai, tgl_tenggang, iskembali, tgl_kembali, ket_terlambat) values
    (1, 28, 102, 101, 103, current_date - 30, 3, 'Libur maulid bersama keluarga', current_date - 30,
     current_date - 27, current_date - 28 + interval '1 month', true, current_date - 28, 'Tepat Waktu'),
    (2, 34, 102, 101, 103, current_date - 15, 2, 'Nenek meninggal dunia', current_date - 15, current_date - 13,
     current_date - 12 + interval '1 month', true, current_date - 12, 'Terlambat'),
    (3, 45, 102, 101, 103, current_date - 2, 4, 'Mengurus KTP di kecamatan', current_date - 2, current_date + 2,
     null, false, null, null)
on conflict (kode) do nothing;

-- Punishments of the late returns and other violations of the last weeks.
insert into public.tmpelanggaran (kode, tgl, ke, kodepoint, kodethnpelajaran, masalah, kodeuser) values
    (1, current_date - 12, 1, 1, 2, null, 101),
    (2, current_date - 12, 2, 1, 2, null, 101),
    (3, current_date - 9, 1, 2, 2, null, 101),
    (4, current_date - 5, 1, 1, 2, null, 101),
    (5, current_date - 3, 1, 5, 2, null, 101),
    (6, current_date - 1, 1, 4, 2, null, 101)
on conflict (kode) do nothing;

insert into public.tdpelanggaran (kode, kodempelanggaran, kodeperiode, kodepoint, masalah, solusi, hukuman) values
    (1, 1, 29, 1, 'Kembali 85 menit setelah batas izin keluar', 'Perhitungkan waktu antre di bank',
     'Membersihkan halaman masjid selama 3 hari'),
    (2, 2, 34, 1, 'Kembali sehari setelah batas izin pulang', 'Kabari pengurus bila ada halangan',
     'Menghafal surat Al-Mulk'),
    (3, 3, 38, 2, 'Tidak ikut sholat subuh berjamaah', 'Tidur lebih awal', 'Adzan subuh selama seminggu'),
    (4, 3, 39, 2, 'Tidak ikut sholat subuh berjamaah', 'Tidur lebih awal', 'Adzan subuh selama seminggu'),
    (5, 4, 33, 1, 'Kembali 35 menit setelah batas izin keluar', 'Berangkat lebih awal', 'Menyapu aula'),
    (6, 5, 41, 5, 'Bertengkar di kamar karena lemari', 'Selesaikan masalah lewat ketua kamar',
     'Membersihkan kamar mandi asrama selama seminggu'),
    (7, 5, 42, 5, 'Bertengkar di kamar karena lemari', 'Selesaikan masalah lewat ketua kamar',
     'Membersihkan kamar mandi asrama selama seminggu'),
    (8, 6, 46, 4, 'Menyimpan telepon genggam di lemari', 'Titipkan telepon ke pengurus',
     'Telepon disita sampai akhir semester')
on conflict (kode) do nothing;
