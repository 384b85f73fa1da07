-- What "Ringkasan Sekolah" reads beyond fees and savings, at the size of the benchmark school, added to it
-- once after bench/generate_school.sh: the attendance of every current member of the configured year on
-- every school day (Monday to Saturday) from July to today, a permit exit a day for every twentieth
-- student with its return (one in six late, the last days' still out), violations (a few a day), this
-- year's SMS outbox (a broadcast of the year's members every month, notices and keyword replies), and
-- library loans (ten a day). Dates count back from the day it runs.
--   psql -d kalvoro_bench -f bench/generate_dashboard.sql

begin;

create temp table g_member on commit drop as
select p.kode as periode, row_number() over (order by p.kode) as n
from tperiode p
where p.kodethnpelajaran = (select kodethnpelajaran from tsthnpelajaran where kode = 1)
  and p.isaktif and not p.isalumni and p.kodesiswa <> 0;

create temp table g_day on commit drop as
select d::date as tgl
from generate_series(make_date(extract(year from current_date - interval '6 months')::int, 7, 1), current_date,
                     interval '1 day') as d
where extract(isodow from d) <> 7;

insert into tabsensisiswa (kode, kodeperiode, kodethnpelajaran, tgl, jam_masuk, jam_keluar, m, s, i, a, periode)
select (select coalesce(max(kode), 0) from tabsensisiswa) + row_number() over (order by d.tgl, m.periode),
       m.periode, (select kodethnpelajaran from tsthnpelajaran where kode = 1), d.tgl,
       case when r > 2 then time '07:00' end, case when r > 2 then time '13:00' end,
       case when r > 2 then 1 else 0 end, case when r = 0 then 1 else 0 end,
       case when r = 1 then 1 else 0 end, case when r = 2 then 1 else 0 end,
       to_char(d.tgl, 'FMMonth-YYYY')
from g_member m
cross join g_day d
cross join lateral (select ((m.n * 31 + extract(doy from d.tgl)::int * 7) % 37)::int as r) x
on conflict do nothing;

insert into tijinkeluar (kode, kodeperiode, kodeuserzempa, kodeuserguru, kodesatpam, tgl, jam, ket, tgl_mulai,
                         tgl_sampai, tgl_tenggang, iskembali, tgl_kembali, ket_terlambat)
select (select coalesce(max(kode), 0) from tijinkeluar) + row_number() over (order by d.tgl, m.periode),
       m.periode, 1, 1, 1, d.tgl, 2, 'Keperluan', d.tgl + time '13:00', d.tgl + time '15:00',
       d.tgl + 30, d.tgl < current_date - 1,
       case when d.tgl < current_date - 1 then d.tgl + time '14:30' + make_interval(mins => ((m.n % 6) * 20)::int) end,
       case when d.tgl < current_date - 1 then
           case when m.n % 6 >= 5 then 'Terlambat' else 'Tepat Waktu' end end
from g_member m
cross join g_day d
where (m.n + extract(doy from d.tgl)::int) % 20 = 0;

insert into tmpelanggaran (kode, tgl, ke, kodepoint, kodethnpelajaran, kodeuser)
select (select coalesce(max(kode), 0) from tmpelanggaran) + row_number() over (order by d.tgl, k),
       d.tgl, k, 1, (select kodethnpelajaran from tsthnpelajaran where kode = 1), 1
from g_day d cross join generate_series(1, 3) as k;

insert into tdpelanggaran (kode, kodempelanggaran, kodeperiode, kodepoint, hukuman)
select (select coalesce(max(kode), 0) from tdpelanggaran) + row_number() over (order by v.kode),
       v.kode, (select periode from g_member where n = 1 + (v.kode * 37) % (select count(*) from g_member)), 1,
       'Menyapu'
from tmpelanggaran v
where v.tgl in (select tgl from g_day);

insert into tsmskeluar (waktu, nohp, isipesan, sumber, status, waktukirim)
select d.tgl + time '08:00' + make_interval(secs => m.n::double precision), '0812', 'Pemberitahuan', 'broadcast',
       case when d.tgl >= current_date then 'MENUNGGU' when m.n % 50 = 0 then 'GAGAL' else 'TERKIRIM' end,
       case when d.tgl < current_date then d.tgl + time '09:00' end
from g_member m
cross join (select tgl from g_day where extract(day from tgl) = 1 or tgl = current_date) d;

insert into tsmsmasuk (kode, nohp, isipesan, tgl)
select (select coalesce(max(kode), 0) from tsmsmasuk) + row_number() over (order by d.tgl, k), '0812',
       case when k % 3 = 0 then 'ITEM ' else 'SPP ' end || k, d.tgl
from g_day d cross join generate_series(1, 8) as k;

insert into tsmskeluar (waktu, nohp, isipesan, sumber, status, kodesmsmasuk, waktukirim)
select m.tgl + time '10:00', m.nohp, 'Balasan', 'autoreply', 'TERKIRIM', m.kode, m.tgl + time '10:01'
from tsmsmasuk m
where m.tgl in (select tgl from g_day);

insert into tmpeminjaman (kode, kodeperiode, tgl, faktur, ke)
select (select coalesce(max(kode), 0) from tmpeminjaman) + row_number() over (order by d.tgl, m.periode),
       m.periode, d.tgl, 0, 1
from g_member m cross join g_day d
where (m.n * 3 + extract(doy from d.tgl)::int) % 150 = 0
on conflict do nothing;

insert into tdpeminjaman (kode, kodempeminjaman, kodebuku, tgl_pinjam, tgl_kembali, tgl_pengembalian, iskembali)
select (select coalesce(max(kode), 0) from tdpeminjaman) + row_number() over (order by p.kode), p.kode, 0, p.tgl,
       p.tgl + 7, case when p.tgl + 5 <= current_date then p.tgl + 5 end, p.tgl + 5 <= current_date
from tmpeminjaman p
where p.tgl in (select tgl from g_day);

commit;
analyze;
