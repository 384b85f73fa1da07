-- Academics and attendance views, re-created whenever this file changes.

-- A whole number in Indonesian words, each word capitalised: 81 'Delapan Puluh Satu', 100 'Seratus',
-- 11 'Sebelas', 0 'Nol'. The report card writes its grades with it.
create or replace function public.terbilang_kata(n bigint) returns text
language plpgsql immutable as $$
declare
    satuan constant text[] := array['Satu', 'Dua', 'Tiga', 'Empat', 'Lima', 'Enam', 'Tujuh', 'Delapan', 'Sembilan',
                                    'Sepuluh', 'Sebelas'];
begin
    if n <= 0 then
        return '';
    elsif n < 12 then
        return satuan[n];
    elsif n < 20 then
        return satuan[n - 10] || ' Belas';
    elsif n < 100 then
        return btrim(satuan[n / 10] || ' Puluh ' || public.terbilang_kata(n % 10));
    elsif n < 200 then
        return btrim('Seratus ' || public.terbilang_kata(n - 100));
    elsif n < 1000 then
        return btrim(satuan[n / 100] || ' Ratus ' || public.terbilang_kata(n % 100));
    elsif n < 2000 then
        return btrim('Seribu ' || public.terbilang_kata(n - 1000));
    elsif n < 1000000 then
        return btrim(public.terbilang_kata(n / 1000) || ' Ribu ' || public.terbilang_kata(n % 1000));
    elsif n < 1000000000 then
        return btrim(public.terbilang_kata(n / 1000000) || ' Juta ' || public.terbilang_kata(n % 1000000));
    else
        return btrim(public.terbilang_kata(n / 1000000000) || ' Milyar ' || public.terbilang_kata(n % 1000000000));
    end if;
end;
$$;

create or replace function public.terbilang(n bigint) returns varchar
language sql immutable as $$
    select case when n is null then ''
                when n = 0 then 'Nol'
                when n < 0 then 'Minus ' || public.terbilang_kata(-n)
                else public.terbilang_kata(n) end;
$$;

-- The attitude result as the report card's word.
create or replace function public.predikat_sikap(n bigint) returns varchar
language sql immutable as $$
    select case when coalesce(n, 0) = 0 then ''
                when n >= 86 then 'Sangat Baik'
                when n >= 71 then 'Baik'
                when n >= 56 then 'Cukup'
                else 'Kurang' end;
$$;

-- Subjects set for a class level and major, with the placeholder row kode 0 (the empty first choice).
create or replace view public.qrpelajaran as
select s.kode, s.kodekelas, s.kodejurusan, s.kodepelajaran, s.kodeguru, coalesce(p.kodekategori, 0) as kodekategori,
       coalesce(p.pelajaran, '')::varchar(100) as pelajaran, coalesce(s.noraport, 0) as noraport,
       coalesce(g.nama, '')::varchar(250) as guru
from public.tspelajaran s
left join public.tmpelajaran p on p.kode = s.kodepelajaran
left join public.tguru g on g.kode = s.kodeguru and s.kodeguru <> 0;

-- Report card lines: one per grade row. The order on the card comes from the subject's setting for the
-- student's class level and major (noraport); a subject no longer set keeps its grades, printed last.
create or replace view public.qrraport as
select p.kode, p.kodethnpelajaran, p.kodesiswa, p.kodeskelas, k.kodekelas, k.kodejurusan,
       coalesce(pl.kodekategori, 0) as kodekategori, n.kodesemester, n.kodepelajaran,
       coalesce(pl.pelajaran, '')::varchar(100) as pelajaran,
       coalesce(sp.noraport, 2147483647)::integer as noraport, coalesce(sp.kodeguru, 0) as kodeguru,
       (select m.kkm from public.tkkm m where m.kode = 1) as kkm,
       n.nr, public.terbilang(n.nr)::varchar(80) as terbilangk,
       n.prtkd_hasil, public.terbilang(n.prtkd_hasil)::varchar(80) as terbilangp,
       n.artkd_hasil, public.predikat_sikap(n.artkd_hasil)::varchar(50) as terbilanga
from public.tnilai n
join public.tperiode p on p.kode = n.kodeperiode
left join public.tskelas k on k.kode = p.kodeskelas
left join public.tmpelajaran pl on pl.kode = n.kodepelajaran
left join lateral (
    select x.noraport, x.kodeguru
    from public.tspelajaran x
    where x.kode <> 0 and x.kodekelas = k.kodekelas and x.kodejurusan = k.kodejurusan
      and x.kodepelajaran = n.kodepelajaran
    order by x.kode
    limit 1
) sp on true;

-- Days of absence per reason on the report card.
create or replace view public.qrraportkehadiran as
select p.kode, p.kodethnpelajaran, p.kodesiswa, p.kodeskelas, h.kodekehadiran, h.kodesemester,
       coalesce(r.kehadiran, '')::varchar(50) as kehadiran, h.nilai
from public.tnilaikehadiran h
join public.tperiode p on p.kode = h.kodeperiode
left join public.tkehadiran r on r.kode = h.kodekehadiran;

-- Personality marks on the report card.
create or replace view public.qrraportkepribadian as
select p.kode, p.kodethnpelajaran, p.kodesiswa, p.kodeskelas, h.kodekepribadian, h.kodesemester,
       coalesce(r.kepribadian, '')::varchar(50) as kepribadian, h.nilai
from public.tnilaikepribadian h
join public.tperiode p on p.kode = h.kodeperiode
left join public.tkepribadian r on r.kode = h.kodekepribadian;

-- Sum and mean of a student's report grades (k) and practice results (p) in a semester.
create or replace view public.qrjmlrataraport as
select n.kodeperiode, n.kodesemester,
       sum(coalesce(n.nr, 0))::bigint as jmlk, avg(coalesce(n.nr, 0))::double precision as ratak,
       sum(coalesce(n.prtkd_hasil, 0))::bigint as jmlp, avg(coalesce(n.prtkd_hasil, 0))::double precision as ratap
from public.tnilai n
group by n.kodeperiode, n.kodesemester;

-- Daily attendance with the student; the gateway's attendance SMS reads m and nohpwali.
create or replace view public.qrabsensisiswa as
select a.kode, a.kodethnpelajaran, a.tgl, a.kodeperiode, sw.barcode, sw.noinduk, sw.nama,
       coalesce(k.skelas, '')::text as skelas, a.jam_masuk, a.jam_keluar, a.m, a.s, a.i, a.a, a.periode,
       sw.nohpwali
from public.tabsensisiswa a
join public.tperiode p on p.kode = a.kodeperiode
join public.tsiswa sw on sw.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas;

-- Month recap with the month's counts taken from the daily rows (none counts as 0).
create or replace view public.qrabsensirekapsiswa as
select r.kode, r.kodeperiode, r.periode, r.kodethnpelajaran,
       r.t1, r.t2, r.t3, r.t4, r.t5, r.t6, r.t7, r.t8, r.t9, r.t10, r.t11, r.t12, r.t13, r.t14, r.t15, r.t16,
       r.t17, r.t18, r.t19, r.t20, r.t21, r.t22, r.t23, r.t24, r.t25, r.t26, r.t27, r.t28, r.t29, r.t30, r.t31,
       sw.barcode, sw.noinduk, sw.nama, coalesce(k.skelas, '')::text as skelas,
       c.s, c.i, c.a, c.m
from public.tabsensirekapsiswa r
join public.tperiode p on p.kode = r.kodeperiode
join public.tsiswa sw on sw.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
cross join lateral (
    select coalesce(sum(d.s), 0)::double precision as s, coalesce(sum(d.i), 0)::double precision as i,
           coalesce(sum(d.a), 0)::double precision as a, coalesce(sum(d.m), 0)::double precision as m
    from public.tabsensisiswa d
    where d.kodeperiode = r.kodeperiode and d.periode = r.periode
) c;
