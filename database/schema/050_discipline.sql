-- Boarding discipline: leave-out and home-leave permits, exits and returns, violations and points.

-- Leave-out permits on their way to the gate (requested or approved); one row per student at a time.
create table if not exists public.tijinkeluar1 (
    kode          bigint primary key,
    kodeperiode   bigint,                     -- tperiode.kode
    kodeuserzempa bigint,                     -- board member who recorded the request; 0 for a special permit
    kodeuserguru  bigint,                     -- teacher who approved or issued it; 0 while only requested
    ket           text,                       -- reason
    tgl           date,
    jam           bigint,                     -- permitted hours
    tgl_mulai     date,
    tgl_sampai    date,
    isguru        boolean not null default false  -- false: requested, true: approved
);

-- Leave-out exits through the gate, completed at the return.
create table if not exists public.tijinkeluar (
    kode          bigint primary key,
    kodeperiode   bigint,
    kodeuserzempa bigint,
    kodeuserguru  bigint,
    kodesatpam    bigint,                     -- guard (tuser.kode) who let the student out
    tgl           date,                       -- day of the exit
    jam           bigint,
    ket           text,
    tgl_mulai     timestamp,                  -- moment of the exit
    tgl_sampai    timestamp,                  -- deadline: exit plus jam hours
    tgl_tenggang  date,                       -- end of the waiting period before a new request
    iskembali     boolean not null default false,  -- the exit is inserted without it
    tgl_kembali   timestamp,
    ket_terlambat varchar(50)                 -- 'Terlambat' or 'Tepat Waktu', set at the return
);

-- Home-leave permits on their way to the gate; jam holds days. One row per student at a time.
create table if not exists public.tijinpulang1 (
    kode          bigint primary key,
    kodeperiode   bigint,
    kodeuserzempa bigint,
    kodeuserguru  bigint,
    ket           text,
    tgl           date,
    jam           bigint,                     -- permitted days
    tgl_mulai     date,
    tgl_sampai    date,
    isguru        boolean not null default false
);

-- Home-leave exits; the moments are whole days here.
create table if not exists public.tijinpulang (
    kode          bigint primary key,
    kodeperiode   bigint,
    kodeuserzempa bigint,
    kodeuserguru  bigint,
    kodesatpam    bigint,
    tgl           date,
    jam           bigint,                     -- days
    ket           text,
    tgl_mulai     date,                       -- day of leaving
    tgl_sampai    date,                       -- due day: leaving plus jam days
    tgl_tenggang  date,                       -- set only at the return
    iskembali     boolean not null default false,
    tgl_kembali   date,
    ket_terlambat varchar(50)
);

-- At most one pending permit per enrolment: the desks check before inserting,
-- so this only turns two simultaneous inserts into an error instead of a second row.
create unique index if not exists ux_tijinkeluar1_kodeperiode on public.tijinkeluar1 (kodeperiode);
create index if not exists ix_tijinkeluar1_tgl on public.tijinkeluar1 (tgl);
create index if not exists ix_tijinkeluar_kodeperiode on public.tijinkeluar (kodeperiode);
create index if not exists ix_tijinkeluar_tgl on public.tijinkeluar (tgl);

create unique index if not exists ux_tijinpulang1_kodeperiode on public.tijinpulang1 (kodeperiode);
create index if not exists ix_tijinpulang1_tgl on public.tijinpulang1 (tgl);
create index if not exists ix_tijinpulang_kodeperiode on public.tijinpulang (kodeperiode);
create index if not exists ix_tijinpulang_tgl on public.tijinpulang (tgl);

-- Violation types with their points.
create table if not exists public.tpointpelanggaran (
    kode        bigint primary key,
    pelanggaran varchar(100),
    point       bigint default 0,
    isdelete    boolean not null default false
);

-- One incident; ke numbers the incidents of a day from 1.
create table if not exists public.tmpelanggaran (
    kode             bigint primary key,
    tgl              date,
    ke               bigint,
    kodepoint        bigint,                  -- type of the first student recorded
    kodethnpelajaran bigint,                  -- configured current academic year (tsthnpelajaran kode 1)
    masalah          text,                    -- not written by the program
    kodeuser         bigint
);

-- One student in an incident (also the punishments for late returns).
create table if not exists public.tdpelanggaran (
    kode             bigint primary key,
    kodempelanggaran bigint,                  -- tmpelanggaran.kode
    kodeperiode      bigint,
    kodepoint        bigint,                  -- tpointpelanggaran.kode
    masalah          text,                    -- "Peristiwa"
    solusi           text,                    -- "Saran"
    hukuman          text
);

-- Maximum of points; only the row with kode 1 is used.
create table if not exists public.tmaxpoint (
    kode     bigint primary key,
    maxpoint bigint
);

create index if not exists ix_tmpelanggaran_tgl on public.tmpelanggaran (tgl);
-- A student appears at most once per incident; the windows check before inserting.
create unique index if not exists ux_tdpelanggaran_kodempelanggaran_kodeperiode
    on public.tdpelanggaran (kodempelanggaran, kodeperiode);
create index if not exists ix_tdpelanggaran_kodeperiode on public.tdpelanggaran (kodeperiode);

-- Placeholder type: the empty first choice of the punishment entry's type list.
-- Flagged so that the violation window, which starts on the first unflagged type, never starts on it.
insert into public.tpointpelanggaran (kode, pelanggaran, point, isdelete)
values (0, '', 0, true) on conflict (kode) do nothing;

insert into public.tmaxpoint (kode, maxpoint) values (1, 100) on conflict (kode) do nothing;
