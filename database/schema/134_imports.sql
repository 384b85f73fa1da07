-- Staged import rows belong to the login and the workstation that loaded them: the same login at another
-- computer has rows of its own, which this one neither shows, clears nor imports.
alter table public.timportsiswa add column if not exists komputer varchar(100) not null default '';
alter table public.timportguru add column if not exists komputer varchar(100) not null default '';
alter table public.timportbuku add column if not exists komputer varchar(100) not null default '';
create index if not exists ix_timportsiswa_owner on public.timportsiswa (kodeuser, komputer, kode);
create index if not exists ix_timportguru_owner on public.timportguru (kodeuser, komputer, kode);
create index if not exists ix_timportbuku_owner on public.timportbuku (kodeuser, komputer, kode);
