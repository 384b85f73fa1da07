-- School fees: fee catalogue, tariffs, per-student amounts, the transaction journal and the billing work table.

-- Fee types. At most one kind flag is set; a type with none is offered by no payment window.
create table if not exists public.tmjenispembayaran (
    kode            bigint primary key,
    koderoot3       bigint default 0,         -- level-3 account (troot3.kode) its payments are booked to
    jenispembayaran varchar(75),
    isbulanan       boolean not null default false,
    isangsuran      boolean not null default false,
    isperitem       boolean not null default false,
    issukarela      boolean not null default false,
    isdelete        boolean not null default false
);

-- Fee items.
create table if not exists public.tmuraianpembayaran (
    kode             bigint primary key,
    norek            varchar(10),             -- account number of the item
    uraianpembayaran varchar(75),
    isdelete         boolean not null default false
);

-- Tariffs: amount of one fee item of one fee type for a class level, major and academic year.
create table if not exists public.tspembayaran (
    kode                 bigint primary key,
    kodethnpelajaran     bigint,
    kodekelas            bigint,              -- tmkelas.kode
    kodejurusan          bigint,              -- tmjurusan.kode
    kodejenispembayaran  bigint,
    kodeuraianpembayaran bigint,
    besar                double precision default 0,
    isdelete             boolean not null default false   -- the tariff editor never writes it
);
create index if not exists ix_tspembayaran_kodethnpelajaran on public.tspembayaran (kodethnpelajaran);
create index if not exists ix_tspembayaran_kodejenispembayaran on public.tspembayaran (kodejenispembayaran);

-- Per-student amounts replacing the tariff of one fee line for one enrolment.
create table if not exists public.tspembayaranpersiswa (
    kode                 bigint primary key,
    kodeperiode          bigint,              -- tperiode.kode
    kodejenispembayaran  bigint,
    kodeuraianpembayaran bigint,
    besar                double precision default 0
);
-- The dialog edits the row it finds or adds one, so a fee line never has two amounts.
create unique index if not exists ux_tspembayaranpersiswa_periode_jenis_uraian
    on public.tspembayaranpersiswa (kodeperiode, kodejenispembayaran, kodeuraianpembayaran);

-- Journal header: a payment visit (enrolment, date, ke) or a single cash entry.
create table if not exists public.tmtransaksi (
    kode             bigint primary key,
    tgl              date,
    kodeperiode      bigint,                  -- 0 for a cash entry
    ke               bigint,                  -- visit number of the enrolment on tgl; 0 for a cash entry
    nokwitansi       text,                    -- receipt number
    kodeuser         bigint,                  -- tuser.kode
    kodethnpelajaran bigint default 0         -- not written for cash entries
);
create index if not exists ix_tmtransaksi_kodeperiode on public.tmtransaksi (kodeperiode, tgl);
create index if not exists ix_tmtransaksi_tgl on public.tmtransaksi (tgl);
create index if not exists ix_tmtransaksi_kodethnpelajaran on public.tmtransaksi (kodethnpelajaran);

-- Journal detail: one line on one level-3 account.
create table if not exists public.tdtransaksi (
    kode                 bigint primary key,
    kodemtransaksi       bigint,              -- tmtransaksi.kode
    tgl_post             date,                -- date posted to the cash book; empty until posted
    koderoot3            bigint,              -- troot3.kode
    kodejenispembayaran  bigint,
    kodeuraianpembayaran bigint,
    kodebulan            bigint,              -- tmbulan.kode; 0 for cash lines
    ispembayaran         boolean not null default false,  -- written by a fee or correction window
    besarpembayaran      double precision default 0,      -- the fee line's amount at the time of payment
    ket1                 varchar(200),
    ket2                 varchar(200),
    ket3                 varchar(200),
    ket4                 varchar(200),
    ket5                 varchar(200),        -- installment label
    debet                double precision default 0,
    kredit               double precision default 0,
    ispost               boolean not null default false,  -- fee windows leave it; the posting sets it
    ismasuk              boolean not null default false,
    kodepembatalan       bigint default 0,    -- groups the lines of one payment action for cancelling
    potongan             double precision default 0,      -- discount, monthly payments only
    -- carried by the table but used by no window
    issetor              boolean not null default false,
    kodekeuangan         bigint default 0,
    debetbendahara       double precision default 0,
    kreditbendahara      double precision default 0,
    isbendaharamasuk     boolean not null default false
);
create index if not exists ix_tdtransaksi_kodemtransaksi on public.tdtransaksi (kodemtransaksi);
create index if not exists ix_tdtransaksi_kodejenispembayaran on public.tdtransaksi (kodejenispembayaran, kodeuraianpembayaran);
create index if not exists ix_tdtransaksi_koderoot3 on public.tdtransaksi (koderoot3);
create index if not exists ix_tdtransaksi_tgl_post on public.tdtransaksi (tgl_post);
-- The posting looks for the few lines still unposted.
create index if not exists ix_tdtransaksi_ispost on public.tdtransaksi (kode) where not ispost;

-- Billing work table, rebuilt by every "Create" of the billing window.
create table if not exists public.ttagihansiswa (
    kode        bigint primary key,
    kodeperiode bigint,
    ket         varchar(100),
    besar       double precision default 0
);
create index if not exists ix_ttagihansiswa_kodeperiode on public.ttagihansiswa (kodeperiode);

-- Placeholder rows (kode 0): the empty first choice of the fee-type and item look-ups.
-- The placeholder tariff ties them together, so the item look-ups (fee type 0) and the
-- bookkeeping items (account 0) have their empty row.
insert into public.tmjenispembayaran (kode, koderoot3, jenispembayaran, isbulanan, isangsuran, isperitem, issukarela, isdelete)
    values (0, 0, '', false, false, false, false, false) on conflict (kode) do nothing;
insert into public.tmuraianpembayaran (kode, norek, uraianpembayaran, isdelete)
    values (0, '', '', false) on conflict (kode) do nothing;
insert into public.tspembayaran (kode, kodethnpelajaran, kodekelas, kodejurusan, kodejenispembayaran, kodeuraianpembayaran, besar, isdelete)
    values (0, 0, 0, 0, 0, 0, 0, false) on conflict (kode) do nothing;
