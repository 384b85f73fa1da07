-- Demo register: three hundred more students over the demo school's classes and dormitory rooms, with
-- their parents, their guardians' mobile numbers and home villages in East Java. Every row has a fixed
-- key and rows already there are left alone, so the file can run again.
--   students 37..336: barcode S00037.., class setting 1 + n % 6 in 2026/2027 (1, 4: VII; 2, 5: VIII; 3, 6: IX);
--   boys (odd n) sleep in rooms 1-4, girls (even n) in rooms 5-6;
--   VIII and IX students were in the class below in 2025/2026 and have been promoted.

with villages (i, desa, kecamatan, kabupaten, konsulat) as (
    values (0, 'Sumberejo', 'Pakis', 'Kab. Malang', 'Malang Raya'),
           (1, 'Tegalgondo', 'Karangploso', 'Kab. Malang', 'Malang Raya'),
           (2, 'Sidomulyo', 'Batu', 'Kota Batu', 'Malang Raya'),
           (3, 'Gondanglegi Kulon', 'Gondanglegi', 'Kab. Malang', 'Malang Raya'),
           (4, 'Tambakberas', 'Jombang', 'Kab. Jombang', 'Jombang'),
           (5, 'Cukir', 'Diwek', 'Kab. Jombang', 'Jombang'),
           (6, 'Pulorejo', 'Ngoro', 'Kab. Jombang', 'Jombang'),
           (7, 'Tulungrejo', 'Pare', 'Kab. Kediri', 'Kediri Raya'),
           (8, 'Bendo', 'Pare', 'Kab. Kediri', 'Kediri Raya'),
           (9, 'Sukorejo', 'Gurah', 'Kab. Kediri', 'Kediri Raya'),
           (10, 'Lirboyo', 'Mojoroto', 'Kota Kediri', 'Kediri Raya'),
           (11, 'Kanigoro', 'Kanigoro', 'Kab. Blitar', 'Blitar'),
           (12, 'Sumberdiren', 'Garum', 'Kab. Blitar', 'Blitar'),
           (13, 'Kedungrejo', 'Waru', 'Kab. Sidoarjo', 'Surabaya-Sidoarjo'),
           (14, 'Bangsri', 'Sukodono', 'Kab. Sidoarjo', 'Surabaya-Sidoarjo'),
           (15, 'Wonocolo', 'Wonocolo', 'Kota Surabaya', 'Surabaya-Sidoarjo'),
           (16, 'Sidogiri', 'Kraton', 'Kab. Pasuruan', 'Pasuruan-Probolinggo'),
           (17, 'Pecalukan', 'Prigen', 'Kab. Pasuruan', 'Pasuruan-Probolinggo'),
           (18, 'Karanganyar', 'Paiton', 'Kab. Probolinggo', 'Pasuruan-Probolinggo'),
           (19, 'Sumberbulu', 'Tegalsiwalan', 'Kab. Probolinggo', 'Pasuruan-Probolinggo'),
           (20, 'Sukoreno', 'Kalisat', 'Kab. Jember', 'Tapal Kuda'),
           (21, 'Ambulu', 'Ambulu', 'Kab. Jember', 'Tapal Kuda'),
           (22, 'Blimbingsari', 'Rogojampi', 'Kab. Banyuwangi', 'Tapal Kuda'),
           (23, 'Kembiritan', 'Genteng', 'Kab. Banyuwangi', 'Tapal Kuda'),
           (24, 'Sendangagung', 'Paciran', 'Kab. Lamongan', 'Pantura'),
           (25, 'Tlogoanyar', 'Lamongan', 'Kab. Lamongan', 'Pantura'),
           (26, 'Sugihwaras', 'Jenu', 'Kab. Tuban', 'Pantura'),
           (27, 'Trowulan', 'Trowulan', 'Kab. Mojokerto', 'Mojokerto'),
           (28, 'Sooko', 'Sooko', 'Kab. Mojokerto', 'Mojokerto'),
           (29, 'Beran', 'Ngawi', 'Kab. Ngawi', 'Mataraman'),
           (30, 'Nglames', 'Madiun', 'Kab. Madiun', 'Mataraman'),
           (31, 'Gontor', 'Mlarak', 'Kab. Ponorogo', 'Mataraman')
),
students as (
    select n,
           n % 2 = 0 as girl,
           1 + n % 6 as kodeskelas,
           (array[0, 1, 2, 0, 1, 2])[1 + n % 6] as grade, -- years since joining: VII 0, VIII 1, IX 2
           v.desa, v.kecamatan, v.kabupaten, v.konsulat
    from generate_series(37, 336) as n
    join villages v on v.i = (n * 7 + n / 32) % 32
),
named as (
    select s.*,
           case when girl
                then (array['Aisyah', 'Fatimah', 'Khadijah', 'Zahra', 'Nur', 'Siti', 'Laila', 'Salsabila', 'Nabila',
                            'Aulia', 'Hafidzah', 'Rahmawati', 'Putri', 'Dewi', 'Annisa', 'Azizah', 'Latifah',
                            'Umi', 'Zulfa', 'Naila', 'Alya', 'Syifa', 'Rizqi', 'Wardah'])[1 + (n / 2 * 7) % 24]
                     || ' ' ||
                     (array['Nur Azizah', 'Rahmadani', 'Maulida', 'Khoirunnisa', 'Fitriani', 'Zahrotul Jannah',
                            'Ulfa', 'Mahmudah', 'Hidayati', 'Sholihah', 'Kamila', 'Ramadhani', 'Lestari', 'Nurhaliza',
                            'Faizah', 'Istiqomah', 'Mufidah', 'Zakiyah'])[1 + (n / 2 * 5 + n / 48) % 18]
                else (array['Muhammad', 'Ahmad', 'Abdullah', 'Umar', 'Ali', 'Hasan', 'Husain', 'Yusuf', 'Ibrahim',
                            'Ismail', 'Fikri', 'Rizky', 'Fahmi', 'Hamzah', 'Zainul', 'Nur', 'Bagus', 'Dimas',
                            'Arif', 'Ilham', 'Naufal', 'Faris', 'Hafidz', 'Syaiful'])[1 + (n / 2 * 7) % 24]
                     || ' ' ||
                     (array['Fauzi', 'Hidayatullah', 'Maulana', 'Ramadhan', 'Syafii', 'Abdurrahman', 'Alfarizi',
                            'Mubarok', 'Anwar', 'Firdaus', 'Ma''ruf', 'Habibi', 'Prasetyo', 'Santoso', 'Wahyudi',
                            'Kurniawan', 'Arifin', 'Zakaria'])[1 + (n / 2 * 5 + n / 48) % 18]
           end as nama,
           (array['Slamet', 'Sugeng', 'Bambang', 'Joko', 'Hadi', 'Rudi', 'Suparno', 'Sutrisno', 'Abdul Karim',
                  'Mashuri', 'Syamsul Arifin', 'Imam Mustofa', 'Kholil', 'Mukhlis', 'Nur Hasan', 'Ahmad Dahlan',
                  'Suyitno', 'Marzuki', 'Zainuddin', 'Wahyu Hidayat'])[1 + (n * 13) % 20] as ayah,
           (array['Siti Aminah', 'Sri Wahyuni', 'Sumiati', 'Khotimah', 'Musyarofah', 'Nur Laili', 'Umi Kulsum',
                  'Sulastri', 'Rohmah', 'Lilik Suryani', 'Mualifah', 'Endang Susilowati', 'Jumiati',
                  'Siti Maimunah', 'Nurul Hidayah'])[1 + (n * 17) % 15] as ibu,
           (array['0812', '0813', '0821', '0822', '0852', '0853', '0856', '0857', '0877', '0878', '0895', '0896',
                  '0881', '0831', '0838'])[1 + n % 15]
               || lpad(((n * 7919 + 1234567) % 100000000)::text, 8, '0') as hp
    from students s
)
insert into public.tsiswa (kode, barcode, noinduk, nisn, nama, jeniskel, tmp_lhr, tgl_lhr, alamat, sekolah,
                           sekolah_dari, asal_daerah, konsulat, anak_ke, jml_sdr, tinggi, berat,
                           ayah_nama, ayah_pendidikan, ayah_pekerjaan, ibu_nama, ibu_pendidikan, ibu_pekerjaan,
                           alamat_ortu, wali, wali_notelp, nohpwali, wali_pendidikan, wali_pekerjaan, wali_alamat,
                           status_hub, iskirim, iskartu)
select n,
       'S' || lpad(n::text, 5, '0'),
       (2026 - grade)::text || lpad(n::text, 3, '0'),
       '00' || (81300000 + n * 37)::text,
       nama,
       case when girl then 'P' else 'L' end,
       case when n % 4 = 0 then 'Surabaya' else replace(replace(kabupaten, 'Kab. ', ''), 'Kota ', '') end,
       date '2014-06-30' - grade * 365 - (n * 53) % 365,
       'Ds. ' || desa || ' RT 0' || (1 + n % 7) || '/RW 0' || (1 + n % 4) || ', Kec. ' || kecamatan || ', ' || kabupaten,
       'MTs',
       case when n % 3 = 0 then 'MI Miftahul Huda ' || desa else 'SDN ' || desa || ' ' || (1 + n % 3) end,
       replace(replace(kabupaten, 'Kab. ', ''), 'Kota ', ''),
       'Konsulat ' || konsulat,
       (1 + n % 4)::text,
       (1 + n % 4 + n % 3)::text,
       (140 + grade * 6 + n % 11)::text,
       (33 + grade * 5 + n % 9)::text,
       case when n % 5 = 0 then 'H. ' || ayah else ayah end,
       (array['SD', 'SMP', 'SMA', 'MA', 'D3', 'S1'])[1 + n % 6],
       (array['Petani', 'Wiraswasta', 'Pedagang', 'Guru', 'Buruh', 'PNS', 'Nelayan', 'Sopir'])[1 + n % 8],
       ibu,
       (array['SD', 'SMP', 'MTs', 'SMA', 'MA', 'S1'])[1 + (n / 3) % 6],
       (array['Ibu Rumah Tangga', 'Pedagang', 'Guru', 'Petani', 'Penjahit'])[1 + n % 5],
       'Ds. ' || desa || ', Kec. ' || kecamatan || ', ' || kabupaten,
       case when n % 5 = 0 then 'H. ' || ayah else ayah end,
       hp,
       hp,
       (array['SD', 'SMP', 'SMA', 'MA', 'D3', 'S1'])[1 + n % 6],
       (array['Petani', 'Wiraswasta', 'Pedagang', 'Guru', 'Buruh', 'PNS', 'Nelayan', 'Sopir'])[1 + n % 8],
       'Ds. ' || desa || ', Kec. ' || kecamatan || ', ' || kabupaten,
       'Ayah Kandung',
       false, false
from named
on conflict (kode) do nothing;

-- 2026/2027: every student above, in the class setting 1 + n % 6 and a room for boys or girls. Only for the
-- demo's own student rows (a student registered at this key by hand keeps the enrolments he has).
insert into public.tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif)
select 24 + n, 2, n, 1 + n % 6, case when n % 2 = 0 then 5 + n / 2 % 2 else 1 + n / 2 % 4 end, true
from generate_series(37, 336) as n
where exists (select 1 from public.tsiswa s where s.kode = n and s.barcode = 'S' || lpad(n::text, 5, '0'))
on conflict (kode) do nothing;

-- 2025/2026: the VIII and IX students one class lower, already promoted.
insert into public.tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif, ispost)
select 400 + n, 1, n, n % 6, case when n % 2 = 0 then 5 + n / 2 % 2 else 1 + n / 2 % 4 end, true, true
from generate_series(37, 336) as n
where 1 + n % 6 in (2, 3, 5, 6)
  and exists (select 1 from public.tsiswa s where s.kode = n and s.barcode = 'S' || lpad(n::text, 5, '0'))
on conflict (kode) do nothing;
