-- Student savings views, re-created whenever this file changes.
--
-- Common to all of them: a line belongs to the student of its enrolment, whichever year that is and
-- whether the enrolment is still current or not (a student who left keeps balance and lines); a line
-- whose recording user has since been removed is still listed, with an empty `petugas`; `kodeskelas`
-- and `skelas` are the class of the line's own enrolment, not the student's class today. Every view is a
-- plain join, so a filter on `kodesiswa`, `kodeperiode`, `kodeskelas` or `tgl` reaches the indexes of
-- tperiode and ttabungan.

-- Deposit lines: the deposit window shows one receipt group (enrolment, date, ke) from here.
create or replace view public.qrviewdebettabungan as
select t.kode, t.kodeperiode, p.kodesiswa, t.tgl, t.ket, t.debet,
       coalesce(u.nama, '')::varchar(100) as petugas, t.ke
from public.ttabungan t
join public.tperiode p on p.kode = t.kodeperiode
left join public.tuser u on u.kode = t.kodeuser
where t.isdebet;

-- Withdrawal lines, the same for the withdrawal window.
create or replace view public.qrviewkredittabungan as
select t.kode, t.kodeperiode, p.kodesiswa, t.tgl, t.ket, t.kredit,
       coalesce(u.nama, '')::varchar(100) as petugas, t.ke
from public.ttabungan t
join public.tperiode p on p.kode = t.kodeperiode
left join public.tuser u on u.kode = t.kodeuser
where not t.isdebet;

-- Balance per student over all lines of all the student's enrolments: one row per student with at
-- least one line, none for a student without. The sums are kept per student in tsaldotabungan as lines
-- are written and removed, so the balance of one student or of the whole school is read, not summed.
-- The amounts are whole rupiah, so the sums are exact. `skelas` is the student's class today, kept
-- beside the sums (the latest current enrolment's), empty for a student who has left.
create or replace view public.qrsaldotabungan as
select b.kodesiswa, s.noinduk, s.nama, b.debet - b.kredit as saldo, coalesce(k.skelas, '')::text as skelas
from public.tsaldotabungan b
join public.tsiswa s on s.kode = b.kodesiswa
left join public.qrkelas k on k.kode = b.kodeskelas
where b.jumlah > 0;

-- Every line with its student and the class of its enrolment, for the period and class recapitulation.
create or replace view public.qrrekapitulasitabungan as
select t.kodeperiode, s.barcode, s.noinduk, s.nama, p.kodeskelas, coalesce(k.skelas, '')::text as skelas,
       t.ket, t.debet, t.kredit, t.tgl, coalesce(u.nama, '')::varchar(100) as petugas,
       p.kodesiswa, s.jeniskel, t.kode
from public.ttabungan t
join public.tperiode p on p.kode = t.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
left join public.tuser u on u.kode = t.kodeuser;

-- Every line of a student (read by kodesiswa), over all the student's enrolments.
create or replace view public.qrrekapitulasitabunganpersiswa as
select t.ket, t.kodeperiode, t.tgl, t.debet, t.kredit, coalesce(u.nama, '')::varchar(100) as petugas,
       p.kodesiswa, t.kode
from public.ttabungan t
join public.tperiode p on p.kode = t.kodeperiode
left join public.tuser u on u.kode = t.kodeuser;

-- The balance kept beside the ledger goes with a deleted student once no ledger line of theirs is left.
-- Only the owner writes the kept balances; the programs ask through this function.
create or replace function public.hapussaldosiswa(p_kodesiswa bigint) returns void
language sql security definer set search_path = pg_catalog, public as $$
    delete from public.tsaldotabungan b
    where b.kodesiswa = p_kodesiswa and b.jumlah = 0
      and not exists (select 1 from public.ttabungan t join public.tperiode p on p.kode = t.kodeperiode
                      where p.kodesiswa = p_kodesiswa);
$$;
