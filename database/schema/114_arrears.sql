-- Billing work rows belong to the program and login that made them, so that a "Create" on one
-- workstation never clears the letters another workstation has just built. Rows left behind by a
-- program that ended are removed by the next "Create" once they are a day old.
alter table public.ttagihansiswa add column if not exists kunci varchar(64) not null default '';
alter table public.ttagihansiswa add column if not exists kodeuser bigint not null default 0;
alter table public.ttagihansiswa add column if not exists tglbuat timestamptz not null default now();
create index if not exists ix_ttagihansiswa_kunci on public.ttagihansiswa (kunci, kodeuser);
create index if not exists ix_ttagihansiswa_tglbuat on public.ttagihansiswa (tglbuat);
