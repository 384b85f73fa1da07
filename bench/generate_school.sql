-- A school at full size for the benchmarks: six academic years (2021/2022 .. 2026/2027, the last one
-- current), a new cohort of :cohort students each year (3,000 with the default 500) who stay three years,
-- a fee catalogue of the four kinds, and the journal of six years of payments (about a million lines).
-- Run by bench/generate_school.sh on a database that holds the schema and nothing else:
--   psql -v cohort=500 -f bench/generate_school.sql
-- Payments follow the journal's rules: one visit header per student and day, one cancellation key per
-- payment action, one line per fee line of a monthly or installment fee, lines that add up in whole rupiah.
\set ON_ERROR_STOP on
\if :{?cohort}
\else
\set cohort 500
\endif
select setseed(0.2026);

begin;

-- Reference data ---------------------------------------------------------------------------------------
insert into tmthnpelajaran (kode, thnpelajaran, isdelete)
select y, (2020 + y) || '/' || (2021 + y), false from generate_series(1, 6) y;
update tsthnpelajaran set kodethnpelajaran = 6 where kode = 1;
update tidentitas set nama = 'Pondok Pesantren Bench', alamat = 'Jl. Ukur No. 1', kota = 'Malang' where kode = 1;

insert into tmkelas (kode, kelas, isaktif, isdelete)
select k, (array['VII', 'VIII', 'IX', 'X', 'XI', 'XII'])[k], true, false from generate_series(1, 6) k;
insert into tmjurusan (kode, jurusan, isdelete) values (1, 'Reguler', false), (2, 'Tahfidz', false);
insert into tmruang (kode, ruang, isdelete) values (1, 'A', false), (2, 'B', false);
-- Class setting (level k, major j) = 2 * (k - 1) + j.
insert into tskelas (kode, kodekelas, kodejurusan, koderuang, isdelete)
select 2 * (k - 1) + j, k, j, j, false from generate_series(1, 6) k, generate_series(1, 2) j;

insert into troot3 (kode, kodetroot2, root3, isdelete) values
    (1, 6, 'Pendapatan SPP', false), (2, 6, 'Pendapatan Syahriah', false), (3, 6, 'Pendapatan Gedung', false),
    (4, 6, 'Pendapatan Daftar Ulang', false), (5, 7, 'Infaq', false);

-- Two monthly fees (SPP and Syahriah, five and four items), an installment fee, a per-item fee and a
-- voluntary one.
insert into tmjenispembayaran (kode, koderoot3, jenispembayaran, isbulanan, isangsuran, isperitem, issukarela, isdelete)
values (1, 1, 'SPP', true, false, false, false, false),
       (2, 2, 'Syahriah', true, false, false, false, false),
       (3, 3, 'Uang Gedung', false, true, false, false, false),
       (4, 4, 'Daftar Ulang', false, false, true, false, false),
       (5, 5, 'Infaq', false, false, false, true, false);
insert into tmuraianpembayaran (kode, norek, uraianpembayaran, isdelete) values
    (1, '4101', 'Pendidikan', false), (2, '4102', 'Makan', false), (3, '4103', 'Asrama', false),
    (4, '4104', 'Kesehatan', false), (5, '4105', 'Kegiatan', false),
    (6, '4201', 'Syahriah Pondok', false), (7, '4202', 'Listrik Air', false), (8, '4203', 'Kebersihan', false), (15, '4204', 'Laundry', false),
    (9, '4301', 'Pembangunan', false), (10, '4302', 'Sarana', false),
    (11, '4401', 'Seragam', false), (12, '4402', 'Kitab', false), (13, '4403', 'Kartu', false),
    (14, '4501', 'Infaq Masjid', false);

create temp table bench_fee_item (jenis bigint, uraian bigint, base double precision) on commit drop;
insert into bench_fee_item values
    (1, 1, 150000), (1, 2, 200000), (1, 3, 100000), (1, 4, 25000), (1, 5, 25000),
    (2, 6, 60000), (2, 7, 25000), (2, 8, 15000), (2, 15, 20000),
    (3, 9, 1500000), (3, 10, 500000),
    (4, 11, 350000), (4, 12, 150000), (4, 13, 25000),
    (5, 14, 0);

-- Tariffs: every year, level and major; a little dearer each year and for the upper school.
insert into tspembayaran (kode, kodethnpelajaran, kodekelas, kodejurusan, kodejenispembayaran,
                          kodeuraianpembayaran, besar, isdelete)
select row_number() over (order by y, k, j, f.jenis, f.uraian), y, k, j, f.jenis, f.uraian,
       round(f.base * (1 + 0.05 * (y - 1)) * (case when k > 3 then 1.2 else 1 end) / 1000) * 1000, false
from generate_series(1, 6) y, generate_series(1, 6) k, generate_series(1, 2) j, bench_fee_item f;

-- Students: cohort c (1..6) enters in year c, odd numbers in VII, even ones in X, and stays three years.
insert into tsiswa (kode, barcode, noinduk, nama, alamat, nohpwali, sekolah, iskirim, iskartu)
select s, 'B' || lpad(s::text, 6, '0'), (2020 + c) || lpad(s::text, 5, '0'),
       (array['Ahmad', 'Muhammad', 'Abdullah', 'Fatimah', 'Aisyah', 'Zainab', 'Hasan', 'Umar'])[1 + s % 8] || ' ' ||
       (array['Fauzi', 'Hidayat', 'Rahman', 'Syafii', 'Maulana', 'Ramadhan', 'Hakim'])[1 + s % 7] || ' ' || s,
       'Jl. Santri No. ' || s, '0812' || lpad((3400000 + s)::text, 8, '0'),
       case when s % 2 = 1 then 'MTs' else 'MA' end, false, false
from (select s, 1 + (s - 1) / :cohort as c from generate_series(1, 6 * :cohort) s) x;

insert into tperiode (kode, kodethnpelajaran, kodesiswa, kodeskelas, kodekamar, isaktif, ismutasimasuk,
                      ismutasikeluar, isalumni, ispilih, ispost)
select row_number() over (order by y, s), y, s,
       2 * ((case when s % 2 = 1 then 1 else 4 end) + (y - c) - 1) + 1 + (s / 7) % 2,
       0, true, false, false, false, false, y < 6 and y < c + 2
from (select s, 1 + (s - 1) / :cohort as c from generate_series(1, 6 * :cohort) s) x,
     generate_series(1, 6) y
where y between c and least(6, c + 2);

-- Payment actions ----------------------------------------------------------------------------------------
-- One row per press of "Bayar": the enrolment, the day, the fee, the month (or item) and the part of
-- the bill paid. Months run in school order (1 = Juli); the current year is paid up to November.
create temp table bench_action (
    id bigserial, periode bigint, tgl date, jenis bigint, bulan bigint, uraian bigint,
    part int, parts int, fraction numeric, discount numeric
) on commit drop;

-- Monthly fees: 93 % of months paid, a third of them in two parts, one payment in twenty with a tenth off.
insert into bench_action (periode, tgl, jenis, bulan, uraian, part, parts, fraction, discount)
select p.kode, d.day + (part - 1) * 9, t.jenis, m, 0, part, parts,
       case when parts = 1 then 1 when part = 1 then 0.5 else 0.5 end,
       case when part = 1 and disc then 0.1 else 0 end
from tperiode p
cross join (values (1::bigint), (2)) t(jenis)
cross join generate_series(1, 12) m
cross join lateral (select make_date(2020 + p.kodethnpelajaran::int + case when m >= 7 then 1 else 0 end,
                                     (m + 5) % 12 + 1, 1 + (random() * 15)::int) as day,
                           random() < 0.93 as paid, case when random() < 0.35 then 2 else 1 end as parts,
                           random() < 0.05 as disc) d
cross join lateral generate_series(1, d.parts) part
where p.kode <> 0 and d.paid and (p.kodethnpelajaran < 6 or m <= 5);

-- Installment fee: two or three parts in the first half of the year.
insert into bench_action (periode, tgl, jenis, bulan, uraian, part, parts, fraction, discount)
select p.kode, make_date(2020 + p.kodethnpelajaran::int, 7 + part, 10), 3, 1, 0, part, d.parts,
       round(1.0 / d.parts, 4), 0
from tperiode p
cross join lateral (select 2 + (random() < 0.5)::int as parts) d
cross join lateral generate_series(1, d.parts) part
where p.kode <> 0 and (p.kodethnpelajaran < 6 or part <= 2);

-- Per-item fee: each item once, at the start of the year; voluntary: once or twice.
insert into bench_action (periode, tgl, jenis, bulan, uraian, part, parts, fraction, discount)
select p.kode, make_date(2020 + p.kodethnpelajaran::int, 7, 15), 4, 1, u, 1, 1, 1, 0
from tperiode p cross join generate_series(11, 13) u
where p.kode <> 0;
insert into bench_action (periode, tgl, jenis, bulan, uraian, part, parts, fraction, discount)
select p.kode, make_date(2020 + p.kodethnpelajaran::int, 9 + 3 * n, 20), 5, 1, 14, 1, 1, 1, 0
from tperiode p cross join generate_series(0, 1) n
where p.kode <> 0 and (n = 0 or random() < 0.5);

-- Visit headers: one per enrolment and day, keys in date order.
create temp table bench_visit on commit drop as
select row_number() over (order by a.tgl, a.periode) as kode, a.periode, a.tgl
from (select distinct periode, tgl from bench_action) a;
create index on bench_visit (periode, tgl);

insert into tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select v.kode, v.tgl, v.periode, 1, '1' || s.noinduk || to_char(v.tgl, 'DDMMYYYY') || '-1', 1, p.kodethnpelajaran
from bench_visit v join tperiode p on p.kode = v.periode join tsiswa s on s.kode = p.kodesiswa;

-- The actions of a visit get the header's key, then the next numbers.
create temp table bench_keyed on commit drop as
select a.*, v.kode as header,
       v.kode + row_number() over (partition by v.kode order by a.id) - 1 as cancel_key
from bench_action a join bench_visit v on v.periode = a.periode and v.tgl = a.tgl;

-- Lines: one per fee line of the type (the one chosen item for per-item and voluntary fees).
insert into tdtransaksi (kode, kodemtransaksi, tgl_post, koderoot3, kodejenispembayaran, kodeuraianpembayaran,
                         kodebulan, ispembayaran, besarpembayaran, ket1, ket2, ket3, ket4, ket5, debet, kredit,
                         ispost, ismasuk, kodepembatalan, potongan)
select row_number() over (order by k.header, k.cancel_key, t.kodeuraianpembayaran),
       k.header, case when k.tgl < date '2026-11-01' then k.tgl + 3 end, j.koderoot3, k.jenis,
       t.kodeuraianpembayaran, k.bulan, true, t.besar,
       left('Pembayaran ' || j.jenispembayaran || coalesce(' Bulan ' || b.bulan, '') || part_text, 200),
       left('Pembayaran ' || j.jenispembayaran || ' Uraian ' || u.uraianpembayaran || coalesce(' Bulan ' || b.bulan, '')
            || part_text, 200),
       left('Pembayaran ' || j.jenispembayaran || coalesce(' Bulan ' || b.bulan, '') || part_text || ' Oleh ' || s.nama, 200),
       left('Pembayaran ' || j.jenispembayaran || ' Uraian ' || u.uraianpembayaran || coalesce(' Bulan ' || b.bulan, '')
            || part_text || ' Oleh ' || s.nama, 200),
       'Angsuran Ke ' || k.part,
       case when k.jenis = 5 then 10000 * (1 + k.periode % 5)
            else round(t.besar * k.fraction * (1 - k.discount)) end,
       0, k.tgl < date '2026-11-01', true, k.cancel_key,
       case when k.jenis = 5 then 0 else round(t.besar * k.fraction * k.discount) end
from bench_keyed k
join tperiode p on p.kode = k.periode
join tsiswa s on s.kode = p.kodesiswa
join tskelas c on c.kode = p.kodeskelas
join tspembayaran t on t.kodethnpelajaran = p.kodethnpelajaran and t.kodekelas = c.kodekelas
                   and t.kodejurusan = c.kodejurusan and t.kodejenispembayaran = k.jenis
                   and (k.uraian = 0 or t.kodeuraianpembayaran = k.uraian)
join tmjenispembayaran j on j.kode = k.jenis
join tmuraianpembayaran u on u.kode = t.kodeuraianpembayaran
left join tmbulan b on b.kode = k.bulan and j.isbulanan
cross join lateral (select case when k.parts = 1 then '' else ' Angsuran Ke ' || k.part end as part_text) x;

commit;

analyze;
select (select count(*) from tsiswa where kode <> 0) as students,
       (select count(*) from tperiode where kode <> 0) as enrolments,
       (select count(*) from tmtransaksi) as visits,
       (select count(*) from tdtransaksi) as journal_lines;
