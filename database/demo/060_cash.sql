-- Demo cash book: November and early December 2026 of money that came in or went out outside the fee
-- payments (donations, salaries, utilities, the kitchen), entered as the cash windows enter them: one
-- header and one posted line per entry, receipt number "xxx", no student. The fee payments made up to
-- 25 November are posted on 1 December; the later ones stay unposted for the bookkeeper.
-- Written only once (the cash entries are recognised by their receipt number), all of it or nothing.

begin;

create temp table demo_cash on commit drop as
select row_number() over (order by e.tgl, e.nr) as n, e.tgl, e.masuk, e.akun, e.jenis, e.uraian, e.ket, e.besar
from (values
    (1, public.demo_day(date '2026-11-02'), true, 21::bigint, 5::bigint, 8::bigint, 'Infaq Jumat jamaah masjid pondok', 1250000),
    (2, public.demo_day(date '2026-11-02'), false, 27::bigint, 0::bigint, 0::bigint, 'Bayar listrik PLN bulan Oktober', 3475000),
    (3, public.demo_day(date '2026-11-05'), true, 22::bigint, 0::bigint, 0::bigint, 'Donatur tetap H. Abdul Karim', 2000000),
    (4, public.demo_day(date '2026-11-06'), false, 30::bigint, 0::bigint, 0::bigint, 'Beli kertas, spidol dan tinta printer', 685000),
    (5, public.demo_day(date '2026-11-09'), true, 21::bigint, 5::bigint, 8::bigint, 'Infaq Jumat jamaah masjid pondok', 1180000),
    (6, public.demo_day(date '2026-11-10'), false, 28::bigint, 0::bigint, 0::bigint, 'Bayar air PDAM bulan Oktober', 912000),
    (7, public.demo_day(date '2026-11-12'), false, 32::bigint, 0::bigint, 0::bigint, 'Belanja beras 40 karung untuk dapur santri', 5200000),
    (8, public.demo_day(date '2026-11-16'), true, 23::bigint, 0::bigint, 0::bigint, 'Setoran hasil koperasi pondok pekan II', 1465000),
    (9, public.demo_day(date '2026-11-16'), true, 21::bigint, 5::bigint, 8::bigint, 'Infaq Jumat jamaah masjid pondok', 1320000),
    (10, public.demo_day(date '2026-11-18'), false, 29::bigint, 0::bigint, 0::bigint, 'Bayar internet kantor dan asrama', 750000),
    (11, public.demo_day(date '2026-11-20'), false, 34::bigint, 0::bigint, 0::bigint, 'Perbaikan atap asrama putra blok B', 2350000),
    (12, public.demo_day(date '2026-11-23'), true, 21::bigint, 5::bigint, 8::bigint, 'Infaq Jumat jamaah masjid pondok', 1095000),
    (13, public.demo_day(date '2026-11-25'), false, 33::bigint, 0::bigint, 0::bigint, 'Sabun, karbol dan alat kebersihan asrama', 540000),
    (14, public.demo_day(date '2026-11-27'), true, 22::bigint, 0::bigint, 0::bigint, 'Donatur tetap Ibu Hj. Siti Aminah', 1500000),
    (15, public.demo_day(date '2026-11-28'), false, 24::bigint, 0::bigint, 0::bigint, 'Honor ustadz bulan November', 18600000),
    (16, public.demo_day(date '2026-11-28'), false, 25::bigint, 0::bigint, 0::bigint, 'Gaji karyawan dapur dan kebersihan November', 7800000),
    (17, public.demo_day(date '2026-11-30'), true, 21::bigint, 5::bigint, 8::bigint, 'Infaq Jumat jamaah masjid pondok', 1210000),
    (18, public.demo_day(date '2026-12-01'), false, 27::bigint, 0::bigint, 0::bigint, 'Bayar listrik PLN bulan November', 3390000),
    (19, public.demo_day(date '2026-12-02'), false, 32::bigint, 0::bigint, 0::bigint, 'Belanja sayur dan lauk pekan I Desember', 2875000),
    (20, public.demo_day(date '2026-12-03'), true, 23::bigint, 0::bigint, 0::bigint, 'Setoran hasil koperasi pondok pekan IV', 1390000)
) as e (nr, tgl, masuk, akun, jenis, uraian, ket, besar)
where not exists (select 1 from public.tmtransaksi where nokwitansi = 'xxx');

create temp table demo_keys on commit drop as
select (select coalesce(max(kode), 0) from public.tmtransaksi) as header,
       (select coalesce(max(kode), 0) from public.tdtransaksi) as line;

insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser)
select k.header + c.n, c.tgl, 0, 0, 'xxx', 1
from demo_cash c cross join demo_keys k;

insert into public.tdtransaksi (kode, kodemtransaksi, tgl_post, koderoot3, kodejenispembayaran, kodeuraianpembayaran,
                                kodebulan, ispembayaran, besarpembayaran, ket1, ket2, ket3, ket4, debet, kredit,
                                ispost, ismasuk)
select k.line + c.n, k.header + c.n, c.tgl, c.akun, c.jenis, c.uraian, 0, false, 0, c.ket, c.ket, c.ket, c.ket,
       case when c.masuk then c.besar else 0 end, case when c.masuk then 0 else c.besar end, true, c.masuk
from demo_cash c cross join demo_keys k;

-- On 1 December the bookkeeper posted the payments made up to 25 November.
update public.tdtransaksi d
set ispost = true, tgl_post = public.demo_day(date '2026-12-01')
from public.tmtransaksi h
where h.kode = d.kodemtransaksi and not d.ispost and d.ispembayaran and h.tgl <= public.demo_day(date '2026-11-25')
  and exists (select 1 from demo_cash);

commit;
