-- Demo payments of the other kinds, early December 2026, by the first twelve students of 2026/2027
-- (enrolments 25 to 36), one visit each: an infaq for the mosque building (voluntary), the first part of
-- the building fee (installment), the uniform paid whole and, for every second student, half the books
-- (per item). A correction visit settles a student's December SPP and, in two corrections, part of his
-- building fee without cash; another student pays part of a month with a discount. Written as the payment
-- and correction windows write them, all of it or nothing.

begin;

create temp table more_visit on commit drop as
select (select coalesce(max(kode), 0) from public.tmtransaksi) + row_number() over (order by p.kode) as kode,
       p.kode as periode, p.kode - 24 as n, public.demo_day(date '2026-12-07') + (p.kode % 4)::int as tgl, s.noinduk, s.nama
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
where p.kodethnpelajaran = 2 and p.kode between 25 and 36;

insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select v.kode, v.tgl, v.periode, x.ke, '1' || v.noinduk || to_char(v.tgl, 'DDMMYYYY') || '-' || x.ke, 1, 2
from more_visit v
cross join lateral (select coalesce((select max(ke) from public.tmtransaksi h
                                     where h.kodeperiode = v.periode and h.tgl = v.tgl), 0) + 1 as ke) x;

-- One row per journal line: action (its order in the visit), fee type, item, amount paid, the fee
-- line's amount, the descriptions' subject and part.
create temp table more_line on commit drop as
-- Infaq: any amount, once per visit.
select v.kode as header, 1 as seq, 5::bigint as jenis, 8::bigint as uraian, 10000 + (v.n % 5) * 5000 as debet,
       0::double precision as besar, 'Infaq Pembangunan'::text as subject, ''::text as part, 'Pembayaran 1'::text as ket5,
       v.nama, false as koreksi
from more_visit v
union all
-- Building fee: 500 000 now, shared over its fee lines (one line in this school).
select v.kode, 2, 3, f.kodeuraianpembayaran, 500000 * f.besarpersiswa / t.besarpersiswa, f.besarpersiswa,
       'Uang Gedung', ' Angsuran Ke 1', 'Angsuran Ke 1', v.nama, false
from more_visit v
join public.qrpembayaransiswa f on f.kodeperiode = v.periode and f.kodejenispembayaran = 3
join public.qrtotalbelumdibayarbulanan t on t.kodeperiode = v.periode and t.kodejenispembayaran = 3
union all
-- Uniform paid whole.
select v.kode, 3, 4, 5, f.besarpersiswa, f.besarpersiswa, 'Seragam', '', 'Angsuran Ke 1', v.nama, false
from more_visit v
join public.qrpembayaransiswa f on f.kodeperiode = v.periode and f.kodejenispembayaran = 4 and f.kodeuraianpembayaran = 5
union all
-- Books: half now for every second student.
select v.kode, 4, 4, 6, f.besarpersiswa / 2, f.besarpersiswa, 'Kitab', ' Angsuran Ke 1', 'Angsuran Ke 1', v.nama, false
from more_visit v
join public.qrpembayaransiswa f on f.kodeperiode = v.periode and f.kodejenispembayaran = 4 and f.kodeuraianpembayaran = 6
where v.n % 2 = 0;

insert into public.tdtransaksi (kode, kodemtransaksi, koderoot3, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                                ispembayaran, besarpembayaran, ket1, ket2, ket3, ket4, ket5, debet, kredit, ispost,
                                ismasuk, kodepembatalan, potongan)
select (select coalesce(max(kode), 0) from public.tdtransaksi) + row_number() over (order by l.header, l.seq, l.uraian),
       l.header, j.koderoot3, l.jenis, l.uraian, 1, true, l.besar,
       -- Installment lines name the fee type, per-item and voluntary lines the item.
       'Pembayaran ' || case when l.jenis = 3 then j.jenispembayaran else l.subject end || l.part,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || u.uraianpembayaran || l.part,
       'Pembayaran ' || case when l.jenis = 3 then j.jenispembayaran else l.subject end || l.part || ' Oleh ' || l.nama,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || u.uraianpembayaran || l.part || ' Oleh ' || l.nama,
       l.ket5, l.debet, 0, false, true, l.header + l.seq - 1, 0
from more_line l
join public.tmjenispembayaran j on j.kode = l.jenis
join public.tmuraianpembayaran u on u.kode = l.uraian;

-- A correction visit: the student of enrolment 26 has his December SPP settled without cash (debet =
-- kredit), and two parts of his building fee, each a correction of its own (its own cancellation key), in
-- a correction visit of his own the day after his payment visit.
insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select (select max(kode) + 1 from public.tmtransaksi), public.demo_day(date '2026-12-11'), p.kode, 1,
       'KOR-' || s.noinduk || '-XXXX', 1, (select kodethnpelajaran from public.tsthnpelajaran where kode = 1)
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
where p.kode = 26;

create temp table more_correction on commit drop as
-- SPP of December, one line per fee line.
select 1 as seq, 1::bigint as jenis, f.kodeuraianpembayaran as uraian, 6::bigint as bulan,
       f.besarpersiswa::double precision as debet, f.besarpersiswa as besar,
       'Koreksi Pembayaran SPP Bulan Desember'::text as ket1,
       'Koreksi Pembayaran SPP Uraian ' || u.uraianpembayaran || ' Bulan Desember' as ket2,
       ' Bulan Desember'::text as bulan_text
from public.qrpembayaransiswa f
join public.tmuraianpembayaran u on u.kode = f.kodeuraianpembayaran
where f.kodeperiode = 26 and f.kodejenispembayaran = 1 and f.besarpersiswa > 0
union all
-- The building fee twice (200 000, then 100 000), shared over its fee lines (one in this school).
select x.seq, 3, f.kodeuraianpembayaran, 1, x.amount * f.besarpersiswa / t.besarpersiswa, f.besarpersiswa,
       'Koreksi Pembayaran Uang Gedung', 'Koreksi Pembayaran Uang Gedung Uraian ' || u.uraianpembayaran, ''
from public.qrpembayaransiswa f
join public.qrtotalbelumdibayarbulanan t on t.kodeperiode = f.kodeperiode and t.kodejenispembayaran = 3
join public.tmuraianpembayaran u on u.kode = f.kodeuraianpembayaran
cross join (values (2, 200000), (3, 100000)) as x (seq, amount)
where f.kodeperiode = 26 and f.kodejenispembayaran = 3;

insert into public.tdtransaksi (kode, kodemtransaksi, koderoot3, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                                ispembayaran, besarpembayaran, ket1, ket2, ket3, ket4, ket5, debet, kredit, ispost,
                                ismasuk, potongan, kodepembatalan, iskoreksi)
select (select coalesce(max(kode), 0) from public.tdtransaksi) + row_number() over (order by c.seq, c.uraian),
       h.kode, j.koderoot3, c.jenis, c.uraian, c.bulan, true, c.besar, c.ket1, c.ket2,
       c.ket1 || ' Oleh ' || s.nama, c.ket2 || ' Oleh ' || s.nama,
       'Angsuran Ke 1', c.debet, c.debet, false, true, 0, h.kode + c.seq - 1, true
from more_correction c
join public.tmtransaksi h on h.nokwitansi like 'KOR-%' and h.kodeperiode = 26 and h.tgl = public.demo_day(date '2026-12-11')
join public.tmjenispembayaran j on j.kode = c.jenis
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa;

-- A month paid in part with a discount: the student of enrolment 37 pays 100 000 of his November SPP on
-- 10 December, 10 000 of it waived; the rest of the month is still open.
insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select (select max(kode) + 1 from public.tmtransaksi), public.demo_day(date '2026-12-10'), p.kode, 1,
       '1' || s.noinduk || '10122026-1', 1, 2
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
where p.kode = 37;

insert into public.tdtransaksi (kode, kodemtransaksi, koderoot3, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                                ispembayaran, besarpembayaran, ket1, ket2, ket3, ket4, ket5, debet, kredit, ispost,
                                ismasuk, kodepembatalan, potongan)
select (select coalesce(max(kode), 0) from public.tdtransaksi) + row_number() over (order by f.kodeuraianpembayaran),
       h.kode, j.koderoot3, 1, f.kodeuraianpembayaran, 5, true, f.besarpersiswa,
       'Pembayaran SPP Bulan November Angsuran Ke 1',
       'Pembayaran SPP Uraian ' || u.uraianpembayaran || ' Bulan November Angsuran Ke 1',
       'Pembayaran SPP Bulan November Angsuran Ke 1 Oleh ' || s.nama,
       'Pembayaran SPP Uraian ' || u.uraianpembayaran || ' Bulan November Angsuran Ke 1 Oleh ' || s.nama,
       'Angsuran Ke 1', 90000 * f.besarpersiswa / t.besarpersiswa, 0, false, true, h.kode,
       10000 * f.besarpersiswa / t.besarpersiswa
from public.tmtransaksi h
join public.qrpembayaransiswa f on f.kodeperiode = h.kodeperiode and f.kodejenispembayaran = 1
join public.qrtotalbelumdibayarbulanan t on t.kodeperiode = h.kodeperiode and t.kodejenispembayaran = 1
join public.tmuraianpembayaran u on u.kode = f.kodeuraianpembayaran
join public.tmjenispembayaran j on j.kode = 1
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
where h.kodeperiode = 37 and h.tgl = public.demo_day(date '2026-12-10') and f.besarpersiswa > 0;

-- On 11 December the bookkeeper posted the payments of 7 to 10 December and the corrections: that day's
-- "Buku Kas Masuk" totals the money of those receipts, the corrections stand apart in their own column.
update public.tdtransaksi d
set ispost = true, tgl_post = public.demo_day(date '2026-12-11')
from public.tmtransaksi h
where h.kode = d.kodemtransaksi and not d.ispost and d.ispembayaran
  and h.tgl between public.demo_day(date '2026-12-07') and public.demo_day(date '2026-12-11');

commit;
