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
