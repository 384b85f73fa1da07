-- Student register, second step.

-- SMS notices, replies and reminders go to nohpwali. Guardians registered through the form had their
-- number only in wali_notelp; give them the same number where nohpwali is still empty.
update public.tsiswa
   set nohpwali = btrim(wali_notelp)
 where coalesce(btrim(nohpwali), '') = ''
   and coalesce(btrim(wali_notelp), '') <> '';

-- Savings settings, one row (kode 1). A student's default savings password is the registration number
-- followed by this three-digit suffix; it is the same for the whole school.
create table if not exists public.tstabungan (
    kode bigint primary key,
    sufikspassword varchar(3) not null default '123' check (sufikspassword ~ '^[0-9]{3}$')
);
insert into public.tstabungan (kode, sufikspassword) values (1, '123') on conflict (kode) do nothing;
