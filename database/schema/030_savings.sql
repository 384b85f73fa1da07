-- Student savings: the deposit and withdrawal ledger.

-- One line per deposit or withdrawal; lines are inserted and deleted, never updated.
-- A receipt group is the lines of one enrolment, one date, one kind (isdebet) and one ke.
create table if not exists public.ttabungan (
    kode        bigint primary key,
    kodeperiode bigint,                       -- tperiode.kode
    tgl         date,
    ke          bigint,                       -- receipt group number within enrolment, date and kind
    ket         varchar(150),
    debet       double precision default 0,   -- deposit amount, 0 on withdrawal lines
    kredit      double precision default 0,   -- withdrawal amount, 0 on deposit lines
    isdebet     boolean not null default false,
    kodeuser    bigint                        -- tuser.kode of the recording user
);

create index if not exists ix_ttabungan_kodeperiode on public.ttabungan (kodeperiode);
create index if not exists ix_ttabungan_tgl on public.ttabungan (tgl);
