-- Demo savings: two of every three students of 2026/2027 save pocket money from September 2026 on, a
-- deposit about once a month and now and then a withdrawal of part of it a few days later, so that no
-- balance ever goes below zero. The students promoted from 2025/2026 also saved in that year, on their
-- earlier enrolment, and those lines count in their balance today. Amounts are whole thousands of rupiah.
-- Written only into an empty ledger, all of it or nothing. Savings passwords stay the default one.

begin;

create temp table demo_saver on commit drop as
select p.kode as periode, p.kodesiswa as n, p.kodethnpelajaran as tahun
from public.tperiode p
where p.kode <> 0 and p.kodethnpelajaran in (1, 2) and p.kodesiswa % 3 <> 0;

create temp table demo_saving on commit drop as
select periode, tgl, isdebet, amount
from (
    -- deposits: 50 000 to 200 000, one a month
    select s.periode, d.tgl, true as isdebet, d.amount
    from demo_saver s
    cross join generate_series(0, 3) k
    cross join lateral (select case when s.tahun = 2 then date '2026-09-01' else date '2026-02-02' end
                                   + (s.n * 3 % 20)::int + 30 * k as tgl,
                               (50000 + ((s.n * 7 + k * 13) % 16) * 10000)::bigint as amount) d
    union all
    -- every other month a withdrawal of a tenth to four tenths of that deposit, a few days after it
    select s.periode, d.tgl + 3 + (s.n % 5)::int, false, (d.amount * (1 + s.n % 4) / 10 / 5000) * 5000
    from demo_saver s
    cross join generate_series(0, 3) k
    cross join lateral (select case when s.tahun = 2 then date '2026-09-01' else date '2026-02-02' end
                                   + (s.n * 3 % 20)::int + 30 * k as tgl,
                               (50000 + ((s.n * 7 + k * 13) % 16) * 10000)::bigint as amount) d
    where (s.n + k) % 2 = 0
) x
where tgl <= public.demo_day(date '2026-12-12');

insert into public.ttabungan (kode, kodeperiode, tgl, ke, ket, debet, kredit, isdebet, kodeuser)
select row_number() over (order by tgl, periode, isdebet desc), periode, tgl, 1,
       case when isdebet then 'Debet Tgl ' else 'Kredit Tgl ' end || to_char(tgl, 'DD/MM/YYYY'),
       case when isdebet then amount else 0 end, case when isdebet then 0 else amount end, isdebet, 1
from demo_saving
where not exists (select 1 from public.ttabungan);

commit;
