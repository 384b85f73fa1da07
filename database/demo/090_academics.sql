-- Demo academics: subjects and their settings, one semester of marks for class VII Reguler A,
-- absence and personality marks, and a month (November 2026) of daily attendance of the current year.

-- Teachers come from the staff demo; a school without any active teacher gets two of its own.
insert into public.tguru (kode, barcode, nip, nama, alamat, notelp, nohp, isaktif)
select (select coalesce(max(kode), 0) from public.tguru) + n,
       'G90' || n, '19800101200501100' || n,
       (array['Ustadz Abdul Karim, S.Pd.I', 'Ustadzah Rahmawati, S.Pd'])[n],
       'Jl. Pesantren No. 12, Sukamaju', '08123331900' || n, '08123331900' || n, true
from generate_series(1, 2) as n
where not exists (select 1 from public.tguru where kode <> 0 and isaktif);

insert into public.tmpelajaran (kode, kodekategori, pelajaran) values
    (1, 1, 'Pendidikan Agama Islam'),
    (2, 1, 'Pendidikan Kewarganegaraan'),
    (3, 1, 'Bahasa Indonesia'),
    (4, 1, 'Matematika'),
    (5, 1, 'Ilmu Pengetahuan Alam'),
    (6, 1, 'Bahasa Inggris'),
    (7, 2, 'Bahasa Arab'),
    (8, 2, 'Tahfidz Al-Qur''an'),
    (9, 2, 'Fiqih')
on conflict (kode) do nothing;

-- Every subject for every class level and major; the teachers take the subjects in turn.
insert into public.tspelajaran (kode, kodekelas, kodejurusan, kodepelajaran, kodeguru, noraport)
select row_number() over (order by k.kode, j.kode, p.kode),
       k.kode, j.kode, p.kode,
       coalesce((select g.kode from public.tguru g where g.kode <> 0 and g.isaktif order by g.kode
                 offset (p.kode % greatest((select count(*) from public.tguru where kode <> 0 and isaktif), 1)) limit 1), 0),
       case when p.kodekategori = 1 then p.kode else p.kode - 6 end
from public.tmkelas k
cross join public.tmjurusan j
cross join public.tmpelajaran p
where k.kode in (1, 2, 3) and j.kode in (1, 2) and p.kode between 1 and 9
on conflict (kode) do nothing;

-- Semester 1 marks of VII Reguler A (class setting 1) in 2026/2027, computed as the entry window does
-- with KKM 75 and weights 60/40; a weak knowledge average gets a remedial of 78.
with scores as (
    select p.kode as kodeperiode, s.kodepelajaran,
           row_number() over (order by p.kode, s.kodepelajaran) as n,
           62 + (p.kode * 7 + s.kodepelajaran * 13) % 33 as k1,
           65 + (p.kode * 11 + s.kodepelajaran * 5) % 30 as k2,
           64 + (p.kode * 3 + s.kodepelajaran * 17) % 31 as k3,
           70 + (p.kode * 5 + s.kodepelajaran * 7) % 26 as p1,
           68 + (p.kode * 13 + s.kodepelajaran * 3) % 28 as p2,
           78 + (p.kode + s.kodepelajaran) % 18 as a1,
           80 + (p.kode * 2 + s.kodepelajaran) % 16 as a2,
           60 + (p.kode * 17 + s.kodepelajaran * 11) % 36 as uts,
           63 + (p.kode * 19 + s.kodepelajaran * 7) % 33 as uas
    from public.tperiode p
    join public.tspelajaran s on s.kode <> 0 and s.kodekelas = 1 and s.kodejurusan = 1
    where p.kodethnpelajaran = 2 and p.kodeskelas = 1 and p.isaktif and not p.isalumni
),
averaged as (
    select *, round((k1 + k2 + k3) / 3.0::float8)::integer as krtkd,
           round((p1 + p2) / 2.0::float8)::integer as prtkd,
           round((a1 + a2) / 2.0::float8)::integer as artkd,
           case when round((k1 + k2 + k3) / 3.0::float8) < 75 then 78 else 0 end as kremkd
    from scores
),
results as (
    select *, case when kremkd <> 0 then round((k1 + k2 + k3 + kremkd) / 4.0::float8)::integer else krtkd end as krtkd_hasil
    from averaged
)
insert into public.tnilai (kode, kodeperiode, kodesemester, kodepelajaran, kkd1, kkd2, kkd3, kkd4, kremkd, krtkd, krtkd_hasil,
                           pkd1, pkd2, pkd3, pkd4, premkd, prtkd, prtkd_hasil, akd1, akd2, akd3, akd4, aremkd, artkd,
                           artkd_hasil, uts, remuts, uts_hasil, uas, remuas, uas_hasil, nr)
select (select coalesce(max(kode), 0) from public.tnilai) + n, kodeperiode, 1, kodepelajaran,
       k1, k2, k3, 0, kremkd, krtkd, krtkd_hasil,
       p1, p2, 0, 0, 0, prtkd, prtkd,
       a1, a2, 0, 0, 0, artkd, artkd,
       uts, 0, uts, uas, 0, uas,
       round(((uts + uas) / 2.0::float8 * 40) / 100 + (krtkd_hasil * 60) / 100.0::float8)::integer
from results;

-- Days of absence and personality marks of the same students.
insert into public.tnilaikehadiran (kode, kodeperiode, kodesemester, kodekehadiran, nilai)
select (select coalesce(max(kode), 0) from public.tnilaikehadiran) + row_number() over (order by p.kode, h.kode),
       p.kode, 1, h.kode, ((p.kode + h.kode * 2) % 4)::text
from public.tperiode p
cross join public.tkehadiran h
where p.kodethnpelajaran = 2 and p.kodeskelas = 1 and p.isaktif and not p.isalumni;

insert into public.tnilaikepribadian (kode, kodesemester, kodeperiode, kodekepribadian, nilai)
select (select coalesce(max(kode), 0) from public.tnilaikepribadian) + row_number() over (order by p.kode, k.kode),
       1, p.kode, k.kode, case when (p.kode + k.kode) % 3 = 0 then 'A' else 'B' end
from public.tperiode p
cross join public.tkepribadian k
where p.kodethnpelajaran = 2 and p.kodeskelas = 1 and p.isaktif and not p.isalumni;

-- November 2026, Monday to Saturday: every current member present but for a few sick, permitted or
-- absent days.
with days as (
    select d::date as tgl from generate_series(date '2026-11-02', date '2026-11-30', interval '1 day') as d
    where extract(isodow from d) <> 7
),
marks as (
    select p.kode as kodeperiode, d.tgl, (p.kode * 31 + extract(day from d.tgl)::integer * 7) % 47 as r
    from public.tperiode p
    cross join days d
    where p.kodethnpelajaran = 2 and p.isaktif and not p.isalumni
)
insert into public.tabsensisiswa (kode, kodeperiode, kodethnpelajaran, tgl, jam_masuk, jam_keluar, m, s, i, a, periode)
select (select coalesce(max(kode), 0) from public.tabsensisiswa) + row_number() over (order by tgl, kodeperiode),
       kodeperiode, 2, tgl,
       case when r > 2 then time '07:00' end, case when r > 2 then time '13:00' end,
       case when r > 2 then 1 else 0 end, case when r = 0 then 1 else 0 end,
       case when r = 1 then 1 else 0 end, case when r = 2 then 1 else 0 end,
       'Nopember-2026'
from marks;

insert into public.tabsensirekapsiswa (kode, kodeperiode, kodethnpelajaran, periode, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23, t24, t25, t26, t27, t28, t29, t30, t31)
select (select coalesce(max(kode), 0) from public.tabsensirekapsiswa) + row_number() over (order by a.kodeperiode),
       a.kodeperiode, 2, 'Nopember-2026',
       max(case when extract(day from a.tgl) = 1 then a.m end),
       max(case when extract(day from a.tgl) = 2 then a.m end),
       max(case when extract(day from a.tgl) = 3 then a.m end),
       max(case when extract(day from a.tgl) = 4 then a.m end),
       max(case when extract(day from a.tgl) = 5 then a.m end),
       max(case when extract(day from a.tgl) = 6 then a.m end),
       max(case when extract(day from a.tgl) = 7 then a.m end),
       max(case when extract(day from a.tgl) = 8 then a.m end),
       max(case when extract(day from a.tgl) = 9 then a.m end),
       max(case when extract(day from a.tgl) = 10 then a.m end),
       max(case when extract(day from a.tgl) = 11 then a.m end),
       max(case when extract(day from a.tgl) = 12 then a.m end),
       max(case when extract(day from a.tgl) = 13 then a.m end),
       max(case when extract(day from a.tgl) = 14 then a.m end),
       max(case when extract(day from a.tgl) = 15 then a.m end),
       max(case when extract(day from a.tgl) = 16 then a.m end),
       max(case when extract(day from a.tgl) = 17 then a.m end),
       max(case when extract(day from a.tgl) = 18 then a.m end),
       max(case when extract(day from a.tgl) = 19 then a.m end),
       max(case when extract(day from a.tgl) = 20 then a.m end),
       max(case when extract(day from a.tgl) = 21 then a.m end),
       max(case when extract(day from a.tgl) = 22 then a.m end),
       max(case when extract(day from a.tgl) = 23 then a.m end),
       max(case when extract(day from a.tgl) = 24 then a.m end),
       max(case when extract(day from a.tgl) = 25 then a.m end),
       max(case when extract(day from a.tgl) = 26 then a.m end),
       max(case when extract(day from a.tgl) = 27 then a.m end),
       max(case when extract(day from a.tgl) = 28 then a.m end),
       max(case when extract(day from a.tgl) = 29 then a.m end),
       max(case when extract(day from a.tgl) = 30 then a.m end),
       max(case when extract(day from a.tgl) = 31 then a.m end)
from public.tabsensisiswa a
where a.periode = 'Nopember-2026' and a.kodethnpelajaran = 2
group by a.kodeperiode;
