-- Student register views, re-created whenever this file changes.

-- Enrolments of current members with the student's profile (the register's lists and reports).
-- tgl_lahir is the date of birth as text: imported students bring it as written in the spreadsheet,
-- students registered through the form have only tgl_lhr, shown here as dd/mm/yyyy.
create or replace view public.qrsiswa2 as
select p.kode as kodeperiode, p.kodesiswa, p.kodethnpelajaran,
       s.barcode, s.noinduk, s.nama, s.tmp_lhr, s.tgl_lhr, s.alamat, s.jeniskel, s.wali, s.nohpwali,
       coalesce(k.skelas, '')::text as skelas, km.kamar, s.nisn, s.nohp,
       s.asal_daerah, s.konsulat, s.sekolah,
       coalesce(nullif(btrim(s.tgl_lahir), ''), to_char(s.tgl_lhr, 'DD/MM/YYYY'))::varchar(100) as tgl_lahir,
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
       coalesce(k.skelas, '')::text as skelas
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
