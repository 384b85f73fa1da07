-- Savings at full size for the benchmarks, on the school of bench/generate_school.sql: every enrolment
-- (7,500 over six years) saves through its school year, a deposit every ten days and after
-- every third one a withdrawal of part of it two days later, so no balance goes below zero: about
-- 300,000 ledger lines, written as the savings windows write them. The current year runs up to today.
-- Run by bench/generate_school.sh after the school:  psql -f bench/generate_savings.sql
\set ON_ERROR_STOP on
select setseed(0.1212);

begin;

create temp table bench_deposit on commit drop as
select p.kode as periode, p.kodesiswa as s,
       make_date(2020 + p.kodethnpelajaran::int, 7, 15) + (p.kodesiswa % 9)::int + 10 * k as tgl,
       k, (25000 + (floor(random() * 20))::bigint * 5000) as amount
from tperiode p
cross join generate_series(0, 32) k
where p.kode <> 0;

create temp table bench_saving on commit drop as
select periode, tgl, true as isdebet, amount from bench_deposit
union all
select periode, tgl + 2, false, (amount * (1 + s % 5) / 10 / 1000) * 1000
from bench_deposit
where k % 3 = 1;

delete from bench_saving where tgl > current_date;

insert into ttabungan (kode, kodeperiode, tgl, ke, ket, debet, kredit, isdebet, kodeuser)
select (select coalesce(max(kode), 0) from ttabungan) + row_number() over (order by tgl, periode, isdebet desc),
       periode, tgl, 1,
       case when isdebet then 'Debet Tgl ' else 'Kredit Tgl ' end || to_char(tgl, 'DD/MM/YYYY'),
       case when isdebet then amount else 0 end, case when isdebet then 0 else amount end, isdebet, 1
from bench_saving;

commit;

-- the balance rows were rewritten once per line: vacuum them back to one page each
vacuum analyze ttabungan, tsaldotabungan;
select count(*) as savings_lines, count(distinct kodeperiode) as enrolments_saving from ttabungan;
