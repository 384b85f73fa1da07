-- A record's life: the day a student left, and one stored date of birth.

-- The exit mutation records the day the student left (tglkeluar, null when unknown) and the day the
-- mutation was written (tglmutasi). Monthly fees are due up to and including the month of leaving; when
-- the day is unknown, up to the month the mutation was recorded. Leavers recorded before these columns
-- existed keep the day unknown and count as recorded on the day of this upgrade.
alter table public.tperiode add column if not exists tglkeluar date;
alter table public.tperiode add column if not exists tglmutasi date;
update public.tperiode set tglmutasi = current_date
 where ismutasikeluar and not isaktif and tglmutasi is null;

-- The date of birth is kept once, in tgl_lhr. Imported students brought it as text in tgl_lahir:
-- where that text is a plain day/month/year (or ISO) date, it becomes the stored date; any other
-- text stays as it was for the office to correct.
update public.tsiswa
   set tgl_lhr = to_date(substring(btrim(tgl_lahir) from '^(\d{1,2}[/.-]\d{1,2}[/.-]\d{4})$'), 'DD/MM/YYYY')
 where tgl_lhr is null and btrim(tgl_lahir) ~ '^\d{1,2}[/.-]\d{1,2}[/.-]\d{4}$'
   and split_part(translate(btrim(tgl_lahir), '.-', '//'), '/', 1)::int between 1 and 31
   and split_part(translate(btrim(tgl_lahir), '.-', '//'), '/', 2)::int between 1 and 12;
update public.tsiswa
   set tgl_lhr = to_date(btrim(tgl_lahir), 'YYYY-MM-DD')
 where tgl_lhr is null and btrim(tgl_lahir) ~ '^\d{4}-(0?[1-9]|1[0-2])-(0?[1-9]|[12]\d|3[01])$';
