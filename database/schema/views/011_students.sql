-- Student register views, re-created whenever this file changes.

-- Who is a student, for each purpose:
-- - current member of a year (class lists, attendance, marks, broadcasts, promotion, desk look-ups for
--   new actions): an enrolment of that year with isaktif and not isalumni: qrdaftarsiswa, qrdaftarsiswa2,
--   qrsiswa2;
-- - account holder (savings, corrections, returns of books, the student's own records): any enrolment,
--   left or graduated included, marked by statussiswa(): qrsiswaakun;
-- - billable months of a monthly fee: bulanterakhirtagihan() below, used by the arrears views.

-- An enrolment's state as the windows show it: "Alumni" for a graduate (every enrolment of a student
-- who has a graduate's enrolment), "Keluar" when it left by exit mutation, else "Aktif".
create or replace function public.statussiswa(isaktif boolean, isalumni boolean, kodesiswa bigint)
returns varchar(10)
language sql stable as $$
    select (case when isalumni
                   or exists (select 1 from public.tperiode a where a.kodesiswa = statussiswa.kodesiswa
                              and a.isalumni) then 'Alumni'
                 when not isaktif then 'Keluar'
                 else 'Aktif' end)::varchar(10)
$$;

-- The last month of tmbulan (1 = Juli ... 12 = Juni) for which a monthly fee is due on an enrolment:
-- 12 for a current member; 0 for a graduate's enrolment (the year after their own); for a leaver, the
-- month they left (the day recorded by the exit mutation, or, when unknown, the day the mutation was
-- recorded), 0 when that was before the year began. The year's July is read from the first four-digit
-- number of its name ("2025/2026"); a leaver of a year named otherwise, or with neither day, owes the
-- whole year as before.
create or replace function public.bulanterakhirtagihan(isaktif boolean, isalumni boolean, tglkeluar date,
                                                       tglmutasi date, thnpelajaran text) returns bigint
language sql immutable as $$
    select case
        when isalumni then 0
        when isaktif then 12
        when coalesce(tglkeluar, tglmutasi) is null or substring(thnpelajaran from '\d{4}') is null then 12
        else least(12, greatest(0,
            (extract(year from coalesce(tglkeluar, tglmutasi))::int - substring(thnpelajaran from '\d{4}')::int) * 12
            + extract(month from coalesce(tglkeluar, tglmutasi))::int - 6))
    end::bigint
$$;

-- Account holders: every enrolment, with its state, for the windows that serve a student who has left
-- or graduated too (savings desks, corrections, returns of books). Same columns as qrdaftarsiswa.
create or replace view public.qrsiswaakun as
select p.kode as kodeperiode, p.kodethnpelajaran, p.kodesiswa,
       s.barcode, s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas, s.photo,
       s.nohp, s.nohpwali, s.pass, s.sekolah, t.thnpelajaran, p.kodeskelas,
       public.statussiswa(p.isaktif, p.isalumni, p.kodesiswa) as status
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran;

-- Enrolments of current members with the student's profile (the register's lists and reports).
-- The date of birth is the one stored date tgl_lhr; tgl_lahir shows it as dd/mm/yyyy, or, for an
-- imported student whose text could not be read as a date, that text until the office corrects it.
create or replace view public.qrsiswa2 as
select p.kode as kodeperiode, p.kodesiswa, p.kodethnpelajaran,
       s.barcode, s.noinduk, s.nama, s.tmp_lhr, s.tgl_lhr, s.alamat, s.jeniskel, s.wali, s.nohpwali,
       coalesce(k.skelas, '')::text as skelas, km.kamar, s.nisn, s.nohp,
       s.asal_daerah, s.konsulat, s.sekolah,
       coalesce(to_char(s.tgl_lhr, 'DD/MM/YYYY'), nullif(btrim(s.tgl_lahir), ''))::varchar(100) as tgl_lahir,
       t.thnpelajaran
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
left join public.tmkamar km on km.kode = p.kodekamar
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran
where p.isaktif and not p.isalumni;

-- A date as printed on letters and cards: "7 Maret 2009".
create or replace function public.tanggalcetak(d date) returns text
language sql immutable as $$
    select case when d is null then null
                else extract(day from d)::int || ' ' ||
                     (array['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus',
                            'September', 'Oktober', 'November', 'Desember'])[extract(month from d)::int] ||
                     ' ' || extract(year from d)::int end
$$;

-- Students read from a spreadsheet, waiting to be imported, with the date of birth as printed.
create or replace view public.qrimportsiswa as
select i.kode, i.kodeuser, i.keterangan, i.barcode, i.noinduk, i.nisn, i.nama, i.tmp_lhr, i.tgl_lhr, i.jeniskel,
       i.skelas, i.sekolah, i.sekolah_asal, i.alamat, i.nohp, i.wali, i.nohpwali, i.pekerjaan, i.kamar,
       i.daerah_asal, i.konsulat, public.tanggalcetak(i.tgl_lhr)::varchar(100) as tgl_lahir, i.komputer
from public.timportsiswa i;

-- Students that have no enrolment in any year.
create or replace view public.qrsiswaperiode as
select s.*
from public.tsiswa s
where not exists (select 1 from public.tperiode p where p.kodesiswa = s.kode);

-- Enrolments marked as exit mutation (students who left for another school).
create or replace view public.qrsiswamutasikeluar as
select p.kode as kodeperiode, p.kodesiswa, p.kodethnpelajaran,
       s.barcode, s.noinduk, s.nama, s.alamat, s.nohp, s.wali, s.nohpwali,
       coalesce(k.skelas, '')::text as skelas, p.tglkeluar, p.tglmutasi
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
where p.ismutasikeluar;

-- Graduate enrolments.
create or replace view public.qrdaftarsiswaalumni as
select p.kode as kodeperiode, p.kodesiswa, p.kodethnpelajaran,
       s.barcode, s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas, s.photo, s.nohp, s.nohpwali
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
where p.isalumni;
