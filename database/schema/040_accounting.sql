-- Accounting: the three-level chart of accounts.

-- Level 1: main groups. Fixed data of the database; no window writes it.
create table if not exists public.troot1 (
    kode     bigint primary key,
    root1    varchar(50),
    isdelete boolean not null default false
);

-- Level 2: sub-groups of a main group. Fixed data of the database; no window writes it.
create table if not exists public.troot2 (
    kode      bigint primary key,
    koderoot1 bigint,                         -- troot1.kode
    root2     varchar(75),
    isdelete  boolean not null default false
);

-- Level 3: the accounts that receive postings (fee types, cash entries, journal lines).
create table if not exists public.troot3 (
    kode       bigint primary key,
    kodetroot2 bigint,                        -- troot2.kode (the name differs from troot2.koderoot1 on purpose)
    root3      varchar(75),
    isdelete   boolean not null default false
);

create index if not exists ix_troot2_koderoot1 on public.troot2 (koderoot1);
create index if not exists ix_troot3_kodetroot2 on public.troot3 (kodetroot2);

-- Placeholders: the empty first choice of the level-2 list, and the account of
-- fee items and journal lines that belong to no account (koderoot3 0).
insert into public.troot1 (kode, root1, isdelete) values (0, '', false) on conflict (kode) do nothing;
insert into public.troot2 (kode, koderoot1, root2, isdelete) values (0, 0, '', false) on conflict (kode) do nothing;
insert into public.troot3 (kode, kodetroot2, root3, isdelete) values (0, 0, '', false) on conflict (kode) do nothing;

-- Starting chart of main groups and sub-groups; a school may adjust these rows in the database.
insert into public.troot1 (kode, root1, isdelete) values
    (1, 'Aktiva', false),
    (2, 'Kewajiban', false),
    (3, 'Modal', false),
    (4, 'Pendapatan', false),
    (5, 'Beban', false)
on conflict (kode) do nothing;

insert into public.troot2 (kode, koderoot1, root2, isdelete) values
    (1, 1, 'Aktiva Lancar', false),
    (2, 1, 'Aktiva Tetap', false),
    (3, 2, 'Kewajiban Jangka Pendek', false),
    (4, 2, 'Kewajiban Jangka Panjang', false),
    (5, 3, 'Modal Yayasan', false),
    (6, 4, 'Pendapatan Pendidikan', false),
    (7, 4, 'Pendapatan Lain-lain', false),
    (8, 5, 'Beban Pegawai', false),
    (9, 5, 'Beban Operasional', false),
    (10, 5, 'Beban Lain-lain', false)
on conflict (kode) do nothing;
