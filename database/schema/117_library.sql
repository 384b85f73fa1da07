-- Book import staging: each workstation user stages rows of their own, and a cell that could not be
-- read is noted on its row.
alter table public.timportbuku add column if not exists kodeuser bigint not null default 0;
alter table public.timportbuku add column if not exists keterangan text;
create index if not exists ix_timportbuku_kodeuser on public.timportbuku (kodeuser, kode);
