-- Student register, import and staff.

-- Staged import rows belong to the user who loaded them, so that one workstation's import window
-- neither clears nor imports another's; keterangan holds the cells of the row that could not be read.
alter table public.timportsiswa add column if not exists kodeuser bigint not null default 0;
alter table public.timportsiswa add column if not exists keterangan text;
alter table public.timportguru add column if not exists kodeuser bigint not null default 0;
alter table public.timportguru add column if not exists keterangan text;

-- A teacher's mobile number is entered once and kept in both notelp (the staff windows) and nohp (the
-- SMS gateway's notices); fill whichever of the two is still empty from the other.
update public.tguru set nohp = btrim(notelp)
 where coalesce(btrim(nohp), '') = '' and coalesce(btrim(notelp), '') <> '';
update public.tguru set notelp = btrim(nohp)
 where coalesce(btrim(notelp), '') = '' and coalesce(btrim(nohp), '') <> '';
