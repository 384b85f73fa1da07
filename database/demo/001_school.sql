-- Demo school: identity, two academic years, classes, rooms, dormitories and three dozen students.
-- Safe to run again: every row has a fixed key and existing rows are left alone.

-- The demo's business was written as of Saturday 12 December 2026; its days move with the day the demo is
-- built (the last payments yesterday, loans due around today), so every window shows data on the day a
-- newcomer tries it. The demo files use it; the last one drops it.
create or replace function public.demo_day(written date) returns date
language sql stable as $$ select written + (current_date - date '2026-12-12') $$;

update public.tidentitas
   set nrs = '510035070001', nama = 'Pondok Pesantren Darul Ilmi', alamat = 'Jl. Pesantren No. 12, Sukamaju',
       notelp = '0341-555123', fax = '0341-555124', website = 'www.darulilmi.sch.id', email = 'info@darulilmi.sch.id',
       kepsek = 'KH. Ahmad Fauzi, M.Pd.I', bendahara = 'Siti Aminah, S.E.', kota = 'Malang'
 where kode = 1 and coalesce(nama, '') = '';

insert into public.tmthnpelajaran (kode, thnpelajaran) values (1, '2025/2026'), (2, '2026/2027')
on conflict (kode) do nothing;
update public.tsthnpelajaran set kodethnpelajaran = 2 where kode = 1 and kodethnpelajaran = 0;

insert into public.tmkelas (kode, kelas, isaktif) values
    (1, 'VII', true), (2, 'VIII', true), (3, 'IX', true), (4, 'ALUMNI', false)
on conflict (kode) do nothing;
insert into public.tmjurusan (kode, jurusan) values (1, 'Reguler'), (2, 'Tahfidz') on conflict (kode) do nothing;
insert into public.tmruang (kode, ruang) values (1, 'A'), (2, 'B') on conflict (kode) do nothing;
insert into public.tskelas (kode, kodekelas, kodejurusan, koderuang) values
    (1, 1, 1, 1), (2, 2, 1, 1), (3, 3, 1, 1), (4, 1, 2, 2), (5, 2, 2, 2), (6, 3, 2, 2)
on conflict (kode) do nothing;
insert into public.tmkamar (kode, kamar) values
    (1, 'Abu Bakar'), (2, 'Umar'), (3, 'Utsman'), (4, 'Ali'), (5, 'Aisyah'), (6, 'Khadijah')
on conflict (kode) do nothing;

-- 36 students: the first 24 joined in 2025/2026 and were promoted, the last 12 joined in 2026/2027.
insert into public.tsiswa (kode, barcode, noinduk, nisn, nama, jeniskel, tmp_lhr, tgl_lhr, alamat, wali, nohpwali,
                           wali_notelp, nohp, sekolah, asal_daerah, konsulat, iskirim, iskartu)
select n,
       'S' || lpad(n::text, 5, '0'),
       (case when n <= 24 then '2025' else '2026' end) || lpad(n::text, 3, '0'),
       '00' || (81234560 + n)::text,
       (array['Ahmad', 'Muhammad', 'Abdullah', 'Fatimah', 'Aisyah', 'Zainab', 'Hasan', 'Husain', 'Umar',
              'Khadijah', 'Maryam', 'Yusuf'])[1 + (n - 1) % 12]
           || ' ' ||
       (array['Fauzi', 'Hidayat', 'Rahman', 'Syafii', 'Maulana', 'Ramadhan'])[1 + (n - 1) / 12 * 2 % 6 + (n % 2)],
       case when (1 + (n - 1) % 12) in (4, 5, 6, 10, 11) then 'P' else 'L' end,
       (array['Malang', 'Surabaya', 'Kediri', 'Blitar', 'Pasuruan'])[1 + n % 5],
       date '2011-01-15' + (n * 37),
       'Jl. Melati No. ' || n || ', ' || (array['Malang', 'Surabaya', 'Kediri', 'Blitar', 'Pasuruan'])[1 + n % 5],
       'Bapak ' || (array['Slamet', 'Sugeng', 'Bambang', 'Joko', 'Hadi', 'Rudi'])[1 + n % 6],
       '0812' || lpad((3400000 + n * 17)::text, 8, '0'),
       '0812' || lpad((3400000 + n * 17)::text, 8, '0'),
       '0857' || lpad((1200000 + n * 23)::text, 8, '0'),
       'MTs',
       (array['Malang', 'Surabaya', 'Kediri', 'Blitar', 'Pasuruan'])[1 + n % 5],
       'Konsulat ' || (array['Malang Raya', 'Surabaya', 'Kediri', 'Blitar', 'Pasuruan'])[1 + n % 5],
       false, false
from generate_series(1, 36) as n
on conflict (kode) do nothing;

-- 2025/2026: students 1-24 in VII/VIII (Reguler and Tahfidz), already promoted.
insert into public.tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif, ispost)
select n, 1, n, (array[1, 2, 4, 5])[1 + (n - 1) % 4], 1 + (n - 1) % 6, true, true
from generate_series(1, 24) as n
on conflict (kode) do nothing;

-- 2026/2027: the promoted students one class up, and the newcomers in VII.
insert into public.tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif)
select 24 + n, 2, n, (array[2, 3, 5, 6])[1 + (n - 1) % 4], 1 + (n - 1) % 6, true
from generate_series(1, 24) as n
on conflict (kode) do nothing;
insert into public.tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif)
select 24 + n, 2, n, case when n % 2 = 0 then 1 else 4 end, 1 + (n - 1) % 6, true
from generate_series(25, 36) as n
on conflict (kode) do nothing;

insert into public.tguru (kode, barcode, nip, nama, alamat, notelp, nohp, isaktif) values
    (1, 'G0001', '197501012000031001', 'Ustadz Hasan Basri, S.Pd.I', 'Jl. Kenanga 3, Malang', '081233311001', '081233311001', true),
    (2, 'G0002', '198003152005012002', 'Ustadzah Nur Aini, S.Ag', 'Jl. Mawar 8, Malang', '081233311002', '081233311002', true)
on conflict (kode) do nothing;
update public.tskelas set kodeguru = 1 where kode in (1, 2, 3) and kodeguru = 0;
update public.tskelas set kodeguru = 2 where kode in (4, 5, 6) and kodeguru = 0;
