-- Demo payments of the other kinds, early December 2026, by the first twelve students of 2026/2027
-- (enrolments 25 to 36), one visit each: an infaq for the mosque building (voluntary), the first part of
-- the building fee (installment), the uniform paid whole and, for every second student, half the books
-- (per item). One correction settles a student's December SPP without cash. Written as the payment and
-- correction windows write them, all of it or nothing.

begin;

create temp table more_visit on commit drop as
select (select coalesce(max(kode), 0) from public.tmtransaksi) + row_number() over (order by p.kode) as kode,
       p.kode as periode, p.kode - 24 as n, date '2026-12-07' + (p.kode % 4)::int as tgl, s.noinduk, s.nama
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

-- A correction: the SPP of December for the student of enrolment 26, settled without cash (debet =
-- kredit), in a correction visit of his own the day after his payment visit.
insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select (select max(kode) + 1 from public.tmtransaksi), date '2026-12-11', p.kode, 1,
       'KOR-' || s.noinduk || '-XXXX', 1, (select kodethnpelajaran from public.tsthnpelajaran where kode = 1)
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
where p.kode = 26;

insert into public.tdtransaksi (kode, kodemtransaksi, koderoot3, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                                ispembayaran, besarpembayaran, ket1, ket2, ket3, ket4, ket5, debet, kredit, ispost,
                                ismasuk, potongan)
select (select coalesce(max(kode), 0) from public.tdtransaksi) + row_number() over (order by f.kodeuraianpembayaran),
       h.kode, j.koderoot3, 1, f.kodeuraianpembayaran, 6, true, f.besarpersiswa,
       'Koreksi Pembayaran SPP Bulan Desember',
       'Koreksi Pembayaran SPP Uraian ' || f.uraianpembayaran || ' Bulan Desember',
       'Koreksi Pembayaran SPP Bulan Desember Oleh ' || s.nama,
       'Koreksi Pembayaran SPP Uraian ' || f.uraianpembayaran || ' Bulan Desember Oleh ' || s.nama,
       'Angsuran Ke 1', f.besarpersiswa, f.besarpersiswa, false, true, 0
from public.tmtransaksi h
join public.qrpembayaransiswa f on f.kodeperiode = h.kodeperiode and f.kodejenispembayaran = 1
join public.tmjenispembayaran j on j.kode = 1
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
where h.nokwitansi like 'KOR-%' and h.kodeperiode = 26 and h.tgl = date '2026-12-11'
  and f.besarpersiswa > 0;

commit;
