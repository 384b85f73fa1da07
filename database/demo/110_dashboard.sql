-- Demo of a school at work, so that "Ringkasan Sekolah" opens with something in every tile: the students
-- who do not pay in the demo payments paid their monthly fees since July; dated from the day the demo is
-- built, a few students pay their next SPP month today, some save or take out pocket money, books go out
-- and come back, violations are spread over the weeks since July, and the attendance of this month's
-- school days (Monday to Saturday up to today) is kept. Each part is written only when nothing of its
-- kind is there yet, all of it or nothing.

begin;

-- The rest of the students of 2026/2027 paid their SPP and Syahriah month by month since July, each month
-- early in the month, up to August, September, October or November; a few of them have not paid at all
-- (every eleventh). Posted to the cash book. Written only when none of them has paid anything yet.
create temp table demo_monthly on commit drop as
select p.kode as periode, m as bulan,
       (date '2026-07-03' + make_interval(months => m - 1))::date + ((p.kode * 7) % 12)::int as tgl
from public.tperiode p
cross join generate_series(1, 5) as m
where p.kodethnpelajaran = 2 and p.kode not between 25 and 60 and p.kodesiswa <> 0 and p.isaktif
  and p.kode % 11 <> 0 and m <= 2 + p.kode % 4
  and not exists (select 1 from public.tmtransaksi h join public.tperiode q on q.kode = h.kodeperiode
                  where q.kodethnpelajaran = 2 and q.kode not between 25 and 60);

create temp table demo_monthly_visit on commit drop as
select (select coalesce(max(kode), 0) from public.tmtransaksi) + row_number() over (order by tgl, periode) as header,
       periode, bulan, tgl::date as tgl
from demo_monthly;

insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select v.header, v.tgl, v.periode, 1, '1' || s.noinduk || to_char(v.tgl, 'DDMMYYYY') || '-1', 1, 2
from demo_monthly_visit v
join public.tperiode p on p.kode = v.periode
join public.tsiswa s on s.kode = p.kodesiswa;

-- One payment per fee type in each visit: SPP carries the header's key, Syahriah the next number.
insert into public.tdtransaksi (kode, kodemtransaksi, tgl_post, koderoot3, kodejenispembayaran,
                                kodeuraianpembayaran, kodebulan, ispembayaran, besarpembayaran, ket1, ket2, ket3,
                                ket4, ket5, debet, kredit, ispost, ismasuk, kodepembatalan, potongan)
select (select coalesce(max(kode), 0) from public.tdtransaksi)
           + row_number() over (order by v.header, f.kodejenispembayaran, f.kodeuraianpembayaran),
       v.header, v.tgl + 1, j.koderoot3, f.kodejenispembayaran, f.kodeuraianpembayaran, v.bulan, true,
       f.besarpersiswa,
       'Pembayaran ' || j.jenispembayaran || ' Bulan ' || b.bulan,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || f.uraianpembayaran || ' Bulan ' || b.bulan,
       'Pembayaran ' || j.jenispembayaran || ' Bulan ' || b.bulan || ' Oleh ' || s.nama,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || f.uraianpembayaran || ' Bulan ' || b.bulan
           || ' Oleh ' || s.nama,
       'Angsuran Ke 1', f.besarpersiswa, 0, true, true, v.header + f.kodejenispembayaran - 1, 0
from demo_monthly_visit v
join public.qrpembayaransiswa f on f.kodeperiode = v.periode and f.kodejenispembayaran in (1, 2)
     and f.besarpersiswa > 0
join public.tmjenispembayaran j on j.kode = f.kodejenispembayaran
join public.tmbulan b on b.kode = v.bulan
join public.tperiode p on p.kode = v.periode
join public.tsiswa s on s.kode = p.kodesiswa;

-- Five students of 2026/2027 pay the SPP month after the last one they paid (see the demo payments).
create temp table demo_today on commit drop as
select p.kode as periode, s.noinduk, s.nama, (4 + (p.kode - 24) % 3)::bigint as bulan,
       (select coalesce(max(kode), 0) from public.tmtransaksi) + row_number() over (order by p.kode) as header
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
where p.kodethnpelajaran = 2 and p.kode in (26, 31, 37, 42, 55)
  and not exists (select 1 from public.tmtransaksi h where h.tgl = current_date);

insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select header, current_date, periode, 1, '1' || noinduk || to_char(current_date, 'DDMMYYYY') || '-1', 1, 2
from demo_today;

insert into public.tdtransaksi (kode, kodemtransaksi, koderoot3, kodejenispembayaran, kodeuraianpembayaran,
                                kodebulan, ispembayaran, besarpembayaran, ket1, ket2, ket3, ket4, ket5, debet,
                                kredit, ispost, ismasuk, kodepembatalan, potongan)
select (select coalesce(max(kode), 0) from public.tdtransaksi) + row_number() over (order by t.header, f.kodeuraianpembayaran),
       t.header, j.koderoot3, 1, f.kodeuraianpembayaran, t.bulan, true, f.besarpersiswa,
       'Pembayaran ' || j.jenispembayaran || ' Bulan ' || b.bulan,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || f.uraianpembayaran || ' Bulan ' || b.bulan,
       'Pembayaran ' || j.jenispembayaran || ' Bulan ' || b.bulan || ' Oleh ' || t.nama,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || f.uraianpembayaran || ' Bulan ' || b.bulan
           || ' Oleh ' || t.nama,
       'Angsuran Ke 1', f.besarpersiswa, 0, false, true, t.header, 0
from demo_today t
join public.qrpembayaransiswa f on f.kodeperiode = t.periode and f.kodejenispembayaran = 1 and f.besarpersiswa > 0
join public.tmjenispembayaran j on j.kode = 1
join public.tmbulan b on b.kode = t.bulan;

-- Savings today: six deposits and two withdrawals, one receipt each.
insert into public.ttabungan (kode, kodeperiode, tgl, ke, ket, debet, kredit, isdebet, kodeuser)
select (select coalesce(max(kode), 0) from public.ttabungan) + row_number() over (order by s.periode, s.isdebet desc),
       s.periode, current_date, 1,
       case when s.isdebet then 'Debet Tgl ' else 'Kredit Tgl ' end || to_char(current_date, 'DD/MM/YYYY'),
       case when s.isdebet then s.amount else 0 end, case when s.isdebet then 0 else s.amount end, s.isdebet, 1
from (values (27, true, 100000), (28, true, 50000), (32, true, 150000), (35, true, 75000), (44, true, 200000),
             (49, true, 60000), (29, false, 40000), (38, false, 25000)) as s (periode, isdebet, amount)
where exists (select 1 from public.tperiode p where p.kode = s.periode)
  and not exists (select 1 from public.ttabungan t where t.tgl = current_date);

-- Books today: three students borrow books that are on the shelf; two overdue loans come back.
with borrowers as (
    select row_number() over (order by p.kode) as i, p.kode as periode, s.noinduk
    from public.tperiode p
    join public.tsiswa s on s.kode = p.kodesiswa
    where p.kode in (34, 40, 52) and s.noinduk ~ '^[0-9]{1,10}$'
      and not exists (select 1 from public.tmpeminjaman m where m.tgl = current_date)
)
insert into public.tmpeminjaman (kode, kodeperiode, tgl, faktur, ke)
select (select coalesce(max(kode), 0) from public.tmpeminjaman) + i, periode, current_date,
       ('5' || to_char(current_date, 'DDMMYYYY') || noinduk)::bigint, 1
from borrowers;

with receipts as (
    select row_number() over (order by m.kode) as i, m.kode
    from public.tmpeminjaman m
    where m.tgl = current_date and not exists (select 1 from public.tdpeminjaman d where d.kodempeminjaman = m.kode)
), shelf as (
    select row_number() over (order by b.kode) as i, b.kode
    from public.tbuku b
    where b.kode <> 0
      and not exists (select 1 from public.tdpeminjaman d where d.kodebuku = b.kode and not d.iskembali)
)
insert into public.tdpeminjaman (kode, kodempeminjaman, kodebuku, tgl_pinjam, tgl_kembali, ispinjam, iskembali,
                                 sewa, denda)
select (select coalesce(max(kode), 0) from public.tdpeminjaman) + row_number() over (order by r.kode, s.kode),
       r.kode, s.kode, current_date, current_date + 7, true, false, 0, 0
from receipts r
join shelf s on s.i in (r.i * 2 - 1, r.i * 2);

update public.tdpeminjaman d
set iskembali = true, tgl_pengembalian = current_date
where d.kode in (select kode from public.tdpeminjaman
                 where not iskembali and tgl_kembali < current_date
                 order by kode limit 2)
  and not exists (select 1 from public.tdpeminjaman x where x.tgl_pengembalian = current_date);

-- Violations of the weeks since July before the last fortnight (the demo discipline has those): one to
-- four incidents a week, one student each.
create temp table demo_violation on commit drop as
select (select coalesce(max(kode), 0) from public.tmpelanggaran) + row_number() over (order by w.k, n) as master,
       (select coalesce(max(kode), 0) from public.tdpelanggaran) + row_number() over (order by w.k, n) as line,
       w.tgl, n as ke, (1 + (w.k + n) % 4)::bigint as kodepoint, (25 + (w.k * 5 + n * 7) % 36)::bigint as periode
from (select k, (date_trunc('week', current_date) - make_interval(days => 7 * k - (k * 3) % 6))::date as tgl
      from generate_series(2, 22) as k) w
cross join lateral generate_series(1, 1 + (w.k * 5 + (w.k / 4) * 3) % 5) as n
where w.tgl >= date '2026-07-01'
  and not exists (select 1 from public.tmpelanggaran m where m.tgl < current_date - 13);

insert into public.tmpelanggaran (kode, tgl, ke, kodepoint, kodethnpelajaran, masalah, kodeuser)
select master, tgl, ke, kodepoint, 2, null, 101 from demo_violation;

insert into public.tdpelanggaran (kode, kodempelanggaran, kodeperiode, kodepoint, masalah, solusi, hukuman)
select v.line, v.master, v.periode, v.kodepoint, t.pelanggaran, 'Dinasihati wali kamar', 'Membersihkan halaman'
from demo_violation v
join public.tpointpelanggaran t on t.kode = v.kodepoint
where exists (select 1 from public.tperiode p where p.kode = v.periode);

-- This month's school days up to today: every current member present but for a few sick, permitted or
-- absent days, as the attendance window leaves them.
with days as (
    select d::date as tgl
    from generate_series(date_trunc('month', current_date), current_date, interval '1 day') as d
    where extract(isodow from d) <> 7
),
marks as (
    select p.kode as kodeperiode, d.tgl, (p.kode * 31 + extract(day from d.tgl)::integer * 7) % 29 as r
    from public.tperiode p
    cross join days d
    where p.kodethnpelajaran = 2 and p.isaktif and not p.isalumni
      and not exists (select 1 from public.tabsensisiswa a where a.kodeperiode = p.kode and a.tgl = d.tgl)
)
insert into public.tabsensisiswa (kode, kodeperiode, kodethnpelajaran, tgl, jam_masuk, jam_keluar, m, s, i, a, periode)
select (select coalesce(max(kode), 0) from public.tabsensisiswa) + row_number() over (order by tgl, kodeperiode),
       kodeperiode, 2, tgl,
       case when r > 2 then time '07:00' end, case when r > 2 then time '13:00' end,
       case when r > 2 then 1 else 0 end, case when r = 0 then 1 else 0 end,
       case when r = 1 then 1 else 0 end, case when r = 2 then 1 else 0 end,
       (array['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober',
              'Nopember', 'Desember'])[extract(month from tgl)::int] || '-' || extract(year from tgl)::int
from marks;

commit;

-- The demo's day helper (001_school.sql) has done its work.
drop function if exists public.demo_day(date);
