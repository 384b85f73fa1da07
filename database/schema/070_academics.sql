-- Academics and attendance: subjects, KKM and weights, grades, absence and personality marks, daily attendance.

-- Subject categories; the report card prints category 1 and 2 as separate sections.
create table if not exists public.tmkategori (
    kode bigint primary key,
    kategori varchar(50)
);

insert into public.tmkategori (kode, kategori) values
    (1, 'Mata Pelajaran Umum'),
    (2, 'Mata Pelajaran Mulok')
on conflict (kode) do nothing;

-- Subjects.
create table if not exists public.tmpelajaran (
    kode bigint primary key,
    kodekategori bigint,
    pelajaran varchar(100)
);

insert into public.tmpelajaran (kode, kodekategori, pelajaran) values (0, 0, '') on conflict (kode) do nothing;

-- Subjects taught to a class level and major.
create table if not exists public.tspelajaran (
    kode bigint primary key,
    kodekelas bigint,
    kodejurusan bigint,
    kodepelajaran bigint,
    kodeguru bigint default 0,   -- subject teacher; not set by the settings window yet
    noraport integer default 0   -- position on the report card
);

-- The subject look-up of grade entry offers kode 0 as its empty first choice.
insert into public.tspelajaran (kode, kodekelas, kodejurusan, kodepelajaran, kodeguru, noraport)
values (0, 0, 0, 0, 0, 0) on conflict (kode) do nothing;

create index if not exists ix_tspelajaran_kodekelas on public.tspelajaran (kodekelas);
create index if not exists ix_tspelajaran_kodepelajaran on public.tspelajaran (kodepelajaran);

-- Minimum passing score; only row 1 is used.
create table if not exists public.tkkm (
    kode bigint primary key,
    kkm bigint
);

insert into public.tkkm (kode, kkm) values (1, 75) on conflict (kode) do nothing;

-- Weights of the competency result (bobotkd) against the exam average (bobotakhir); only row 1 is used.
create table if not exists public.tbobotnilai (
    kode bigint primary key,
    bobotkd bigint,
    bobotakhir bigint
);

insert into public.tbobotnilai (kode, bobotkd, bobotakhir) values (1, 60, 40) on conflict (kode) do nothing;

-- Reasons of absence for the report card.
create table if not exists public.tkehadiran (
    kode bigint primary key,
    kehadiran varchar(50)
);

insert into public.tkehadiran (kode, kehadiran) values
    (1, 'Sakit'),
    (2, 'Izin'),
    (3, 'Tanpa Keterangan')
on conflict (kode) do nothing;

-- Personality aspects for the report card.
create table if not exists public.tkepribadian (
    kode bigint primary key,
    kepribadian varchar(50)
);

insert into public.tkepribadian (kode, kepribadian) values
    (1, 'Kelakuan'),
    (2, 'Kerajinan'),
    (3, 'Kerapian'),
    (4, 'Kebersihan')
on conflict (kode) do nothing;

-- Grades: one row per student period, semester and subject.
-- Scores default to 0, the value the grade computation reads as "not entered".
create table if not exists public.tnilai (
    kode bigint primary key,
    kodeperiode bigint,
    kodesemester bigint,
    kodepelajaran bigint,
    kkd1 integer default 0,      -- knowledge ("Kognitif")
    kkd2 integer default 0,
    kkd3 integer default 0,
    kkd4 integer default 0,
    kremkd integer default 0,
    krtkd integer default 0,
    krtkd_hasil integer default 0,
    pkd1 integer default 0,      -- practice ("Psikomotorik")
    pkd2 integer default 0,
    pkd3 integer default 0,
    pkd4 integer default 0,
    premkd integer default 0,
    prtkd integer default 0,
    prtkd_hasil integer default 0,
    akd1 integer default 0,      -- attitude ("Afektif")
    akd2 integer default 0,
    akd3 integer default 0,
    akd4 integer default 0,
    aremkd integer default 0,
    artkd integer default 0,
    artkd_hasil integer default 0,
    uts integer default 0,
    remuts integer default 0,
    uts_hasil integer default 0,
    uas integer default 0,
    remuas integer default 0,
    uas_hasil integer default 0,
    nr integer default 0         -- report grade
);

create unique index if not exists ux_tnilai_kodeperiode_kodesemester_kodepelajaran
    on public.tnilai (kodeperiode, kodesemester, kodepelajaran);
create index if not exists ix_tnilai_kodepelajaran on public.tnilai (kodepelajaran);

-- Days of absence per reason: one row per student period, semester and reason.
create table if not exists public.tnilaikehadiran (
    kode bigint primary key,
    kodeperiode bigint,
    kodesemester bigint,
    kodekehadiran bigint,
    nilai varchar(5)             -- number of days, as typed
);

create unique index if not exists ux_tnilaikehadiran_kodeperiode_kodesemester_kodekehadiran
    on public.tnilaikehadiran (kodeperiode, kodesemester, kodekehadiran);
create index if not exists ix_tnilaikehadiran_kodekehadiran on public.tnilaikehadiran (kodekehadiran);

-- Personality marks: one row per student period, semester and aspect.
create table if not exists public.tnilaikepribadian (
    kode bigint primary key,
    kodethnpelajaran bigint,     -- not written by the entry window
    kodesemester bigint,
    kodeperiode bigint,
    kodekepribadian bigint,
    nilai varchar(5)             -- mark; new rows start with 'B'
);

create unique index if not exists ux_tnilaikepribadian_kodeperiode_kodesemester_kodekepribadian
    on public.tnilaikepribadian (kodeperiode, kodesemester, kodekepribadian);
create index if not exists ix_tnilaikepribadian_kodekepribadian on public.tnilaikepribadian (kodekepribadian);

-- Daily attendance: one row per student period and school day.
-- Of m, s, i, a exactly one is 1; on a row just created as present s, i, a stay empty.
create table if not exists public.tabsensisiswa (
    kode bigint primary key,
    kodeperiode bigint,
    kodethnpelajaran bigint,
    tgl date,
    jam_masuk time,
    jam_keluar time,
    m bigint,                    -- present ("Masuk")
    s bigint,                    -- sick ("Sakit")
    i bigint,                    -- permitted ("Izin")
    a bigint,                    -- absent without notice ("Alpha")
    periode varchar(50)          -- month, e.g. 'Juli-2013'
);

create unique index if not exists ux_tabsensisiswa_kodeperiode_tgl on public.tabsensisiswa (kodeperiode, tgl);
create index if not exists ix_tabsensisiswa_tgl on public.tabsensisiswa (tgl);
create index if not exists ix_tabsensisiswa_kodethnpelajaran on public.tabsensisiswa (kodethnpelajaran);

-- Month recap: one row per student period and month; t1..t31 are the days (1 present, 0 not present).
create table if not exists public.tabsensirekapsiswa (
    kode bigint primary key,
    kodeperiode bigint,
    kodethnpelajaran bigint,
    periode varchar(30),         -- month name, '-' and four-digit year
    t1 bigint, t2 bigint, t3 bigint, t4 bigint, t5 bigint, t6 bigint, t7 bigint, t8 bigint,
    t9 bigint, t10 bigint, t11 bigint, t12 bigint, t13 bigint, t14 bigint, t15 bigint, t16 bigint,
    t17 bigint, t18 bigint, t19 bigint, t20 bigint, t21 bigint, t22 bigint, t23 bigint, t24 bigint,
    t25 bigint, t26 bigint, t27 bigint, t28 bigint, t29 bigint, t30 bigint, t31 bigint
);

create unique index if not exists ux_tabsensirekapsiswa_kodeperiode_kodethnpelajaran_periode
    on public.tabsensirekapsiswa (kodeperiode, kodethnpelajaran, periode);
create index if not exists ix_tabsensirekapsiswa_kodethnpelajaran_periode
    on public.tabsensirekapsiswa (kodethnpelajaran, periode);
