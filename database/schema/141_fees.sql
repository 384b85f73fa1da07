-- Fee reports at many years' size: sums of the fee lines kept beside the journal, so that the arrears
-- lists, the dashboard and the payment ledger add up a few rows per student period or per year instead of
-- every line ever written. Kept as the books keep theirs: by statement triggers on the journal in the
-- same transaction as the lines, written only by owner-run trigger functions, read by the programs.
-- Sums are numeric (the lines' amounts are whole rupiah), so they equal the journal's totals exactly;
-- `jumlah` counts the lines behind a sum.

-- Paid (debet, corrections included) and waived (potongan) per student period, fee type and month: the
-- fee lines (ispembayaran) under a header of that period.
create table if not exists public.tdibayarbulanan (
    kodeperiode         bigint,
    kodejenispembayaran bigint,
    kodebulan           bigint,
    debet               numeric not null default 0,
    potongan            numeric not null default 0,
    jumlah              bigint not null default 0,
    constraint tdibayarbulanan_bulan unique nulls not distinct (kodeperiode, kodejenispembayaran, kodebulan)
);

-- Posted fee lines per academic year of the student period and fee item: the payment ledger.
create table if not exists public.tbukubesarpembayaran (
    kodethnpelajaran     bigint,
    kodeuraianpembayaran bigint,
    debet                numeric not null default 0,
    kredit               numeric not null default 0,
    jumlah               bigint not null default 0,
    constraint tbukubesarpembayaran_uraian unique nulls not distinct (kodethnpelajaran, kodeuraianpembayaran)
);

-- One fee line's share of the sums, counted once (arah 1) or taken away (arah -1). `adaperiode` says
-- whether its period exists: the ledger, like its view, counts only lines of an existing period.
do $$ begin
create type public.tubahpembayaran as (
    kodeperiode          bigint,
    kodethnpelajaran     bigint,
    adaperiode           boolean,
    kodejenispembayaran  bigint,
    kodebulan            bigint,
    kodeuraianpembayaran bigint,
    ispost               boolean,
    debet                numeric,
    kredit               numeric,
    potongan             numeric,
    arah                 integer
);
exception when duplicate_object then null;
end $$;

create or replace function public.ubahpembayaran(d public.tdtransaksi, kodeperiode bigint, p public.tperiode,
                                                 arah integer)
returns public.tubahpembayaran language sql immutable as $$
    select row(kodeperiode, p.kodethnpelajaran, p.kode is not null, d.kodejenispembayaran, d.kodebulan,
               d.kodeuraianpembayaran, d.ispost, coalesce(d.debet, 0)::numeric, coalesce(d.kredit, 0)::numeric,
               coalesce(d.potongan, 0)::numeric, arah)::public.tubahpembayaran
$$;

-- Adds the shares up per key and applies them in key order (two writers meet the rows in the same order).
-- The monthly sums are left alone when only the ledger moves (a period changed its year).
create or replace function public.simpanpembayaran(c public.tubahpembayaran[], bulanan boolean)
returns void language plpgsql as $$
begin
    if bulanan then
        insert into public.tdibayarbulanan as b (kodeperiode, kodejenispembayaran, kodebulan, debet, potongan, jumlah)
        select x.kodeperiode, x.kodejenispembayaran, x.kodebulan, sum(x.arah * x.debet), sum(x.arah * x.potongan),
               sum(x.arah)
          from unnest(c) x
         group by 1, 2, 3
        having sum(x.arah * x.debet) <> 0 or sum(x.arah * x.potongan) <> 0 or sum(x.arah) <> 0
         order by 1, 2, 3
        on conflict (kodeperiode, kodejenispembayaran, kodebulan) do update
           set debet = b.debet + excluded.debet, potongan = b.potongan + excluded.potongan,
               jumlah = b.jumlah + excluded.jumlah;
    end if;
    insert into public.tbukubesarpembayaran as b (kodethnpelajaran, kodeuraianpembayaran, debet, kredit, jumlah)
    select x.kodethnpelajaran, x.kodeuraianpembayaran, sum(x.arah * x.debet), sum(x.arah * x.kredit), sum(x.arah)
      from unnest(c) x
     where x.ispost and x.adaperiode
     group by 1, 2
    having sum(x.arah * x.debet) <> 0 or sum(x.arah * x.kredit) <> 0 or sum(x.arah) <> 0
     order by 1, 2
    on conflict (kodethnpelajaran, kodeuraianpembayaran) do update
       set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit, jumlah = b.jumlah + excluded.jumlah;
end;
$$;

-- Fee lines written, each counted under its header's period as it stands: set-wise per statement, so
-- that a posting run or a large import adds up in one pass. Lines added or removed come in `ubah` (counted
-- once or taken away); a change in place nets the lines before and after.
create or replace function public.tdtransaksi_pembayaran() returns trigger language plpgsql
security definer set search_path = pg_catalog, public as $$
declare
    arah integer := case tg_op when 'DELETE' then -1 else 1 end;
begin
    if tg_op = 'UPDATE' then
        with c as (select (public.ubahpembayaran(n, h.kodeperiode, p, 1)).*
                     from baru n
                     join public.tmtransaksi h on h.kode = n.kodemtransaksi
                     left join public.tperiode p on p.kode = h.kodeperiode
                    where n.ispembayaran
                   union all
                   select (public.ubahpembayaran(o, h.kodeperiode, p, -1)).*
                     from ubah o
                     join public.tmtransaksi h on h.kode = o.kodemtransaksi
                     left join public.tperiode p on p.kode = h.kodeperiode
                    where o.ispembayaran),
        bulan as (
        insert into public.tdibayarbulanan as b (kodeperiode, kodejenispembayaran, kodebulan, debet, potongan, jumlah)
        select x.kodeperiode, x.kodejenispembayaran, x.kodebulan, sum(x.arah * x.debet), sum(x.arah * x.potongan),
               sum(x.arah)
          from c x
     group by 1, 2, 3
    having sum(x.arah * x.debet) <> 0 or sum(x.arah * x.potongan) <> 0 or sum(x.arah) <> 0
     order by 1, 2, 3
    on conflict (kodeperiode, kodejenispembayaran, kodebulan) do update
       set debet = b.debet + excluded.debet, potongan = b.potongan + excluded.potongan,
           jumlah = b.jumlah + excluded.jumlah
    returning 1)
insert into public.tbukubesarpembayaran as b (kodethnpelajaran, kodeuraianpembayaran, debet, kredit, jumlah)
select x.kodethnpelajaran, x.kodeuraianpembayaran, sum(x.arah * x.debet), sum(x.arah * x.kredit), sum(x.arah)
  from c x
 where x.ispost and x.adaperiode
 group by 1, 2
having sum(x.arah * x.debet) <> 0 or sum(x.arah * x.kredit) <> 0 or sum(x.arah) <> 0
 order by 1, 2
on conflict (kodethnpelajaran, kodeuraianpembayaran) do update
   set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit, jumlah = b.jumlah + excluded.jumlah;
    else
        with c as (select (public.ubahpembayaran(n, h.kodeperiode, p, arah)).*
                     from ubah n
                     join public.tmtransaksi h on h.kode = n.kodemtransaksi
                     left join public.tperiode p on p.kode = h.kodeperiode
                    where n.ispembayaran),
        bulan as (
        insert into public.tdibayarbulanan as b (kodeperiode, kodejenispembayaran, kodebulan, debet, potongan, jumlah)
        select x.kodeperiode, x.kodejenispembayaran, x.kodebulan, sum(x.arah * x.debet), sum(x.arah * x.potongan),
               sum(x.arah)
          from c x
     group by 1, 2, 3
    having sum(x.arah * x.debet) <> 0 or sum(x.arah * x.potongan) <> 0 or sum(x.arah) <> 0
     order by 1, 2, 3
    on conflict (kodeperiode, kodejenispembayaran, kodebulan) do update
       set debet = b.debet + excluded.debet, potongan = b.potongan + excluded.potongan,
           jumlah = b.jumlah + excluded.jumlah
    returning 1)
insert into public.tbukubesarpembayaran as b (kodethnpelajaran, kodeuraianpembayaran, debet, kredit, jumlah)
select x.kodethnpelajaran, x.kodeuraianpembayaran, sum(x.arah * x.debet), sum(x.arah * x.kredit), sum(x.arah)
  from c x
 where x.ispost and x.adaperiode
 group by 1, 2
having sum(x.arah * x.debet) <> 0 or sum(x.arah * x.kredit) <> 0 or sum(x.arah) <> 0
 order by 1, 2
on conflict (kodethnpelajaran, kodeuraianpembayaran) do update
   set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit, jumlah = b.jumlah + excluded.jumlah;
    end if;
    return null;
end;
$$;

-- Headers and periods are written a row at a time and rarely with lines beneath them yet: a row trigger
-- looks up the lines of the one header or period through their indexes. A header's fee lines move with it
-- (added after its lines, moved to another period, removed before them).
create or replace function public.tmtransaksi_pembayaran() returns trigger language plpgsql
security definer set search_path = pg_catalog, public as $$
declare
    c public.tubahpembayaran[] := '{}';
begin
    if tg_op in ('DELETE', 'UPDATE') then
        c := array(select public.ubahpembayaran(d, old.kodeperiode, p, -1)
                     from public.tdtransaksi d
                     left join public.tperiode p on p.kode = old.kodeperiode
                    where d.kodemtransaksi = old.kode and d.ispembayaran);
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        c := c || array(select public.ubahpembayaran(d, new.kodeperiode, p, 1)
                          from public.tdtransaksi d
                          left join public.tperiode p on p.kode = new.kodeperiode
                         where d.kodemtransaksi = new.kode and d.ispembayaran);
    end if;
    if cardinality(c) > 0 then
        perform public.simpanpembayaran(c, true);
    end if;
    return null;
end;
$$;

-- A period's posted fee lines count in the ledger under its year.
create or replace function public.tperiode_pembayaran() returns trigger language plpgsql
security definer set search_path = pg_catalog, public as $$
declare
    c public.tubahpembayaran[] := '{}';
begin
    if tg_op in ('DELETE', 'UPDATE') then
        c := array(select public.ubahpembayaran(d, old.kode, old, -1)
                     from public.tmtransaksi h
                     join public.tdtransaksi d on d.kodemtransaksi = h.kode
                    where h.kodeperiode = old.kode and d.ispembayaran and d.ispost);
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        c := c || array(select public.ubahpembayaran(d, new.kode, new, 1)
                          from public.tmtransaksi h
                          join public.tdtransaksi d on d.kodemtransaksi = h.kode
                         where h.kodeperiode = new.kode and d.ispembayaran and d.ispost);
    end if;
    if cardinality(c) > 0 then
        perform public.simpanpembayaran(c, false);
    end if;
    return null;
end;
$$;

-- An emptied journal empties both; emptied periods empty the ledger (their lines count again once
-- periods come back).
create or replace function public.pembayaran_kosong() returns trigger language plpgsql
security definer set search_path = pg_catalog, public as $$
begin
    if tg_table_name <> 'tperiode' then
        delete from public.tdibayarbulanan;
    end if;
    delete from public.tbukubesarpembayaran;
    return null;
end;
$$;

drop trigger if exists tdtransaksi_pembayaran_insert on public.tdtransaksi;
create trigger tdtransaksi_pembayaran_insert after insert on public.tdtransaksi
    referencing new table as ubah for each statement execute function public.tdtransaksi_pembayaran();
drop trigger if exists tdtransaksi_pembayaran_update on public.tdtransaksi;
create trigger tdtransaksi_pembayaran_update after update on public.tdtransaksi
    referencing old table as ubah new table as baru for each statement execute function public.tdtransaksi_pembayaran();
drop trigger if exists tdtransaksi_pembayaran_delete on public.tdtransaksi;
create trigger tdtransaksi_pembayaran_delete after delete on public.tdtransaksi
    referencing old table as ubah for each statement execute function public.tdtransaksi_pembayaran();

drop trigger if exists tmtransaksi_pembayaran on public.tmtransaksi;
create trigger tmtransaksi_pembayaran after insert or delete on public.tmtransaksi
    for each row execute function public.tmtransaksi_pembayaran();
drop trigger if exists tmtransaksi_pembayaran_ubah on public.tmtransaksi;
create trigger tmtransaksi_pembayaran_ubah after update of kode, kodeperiode on public.tmtransaksi
    for each row when (old.kode is distinct from new.kode or old.kodeperiode is distinct from new.kodeperiode)
    execute function public.tmtransaksi_pembayaran();

drop trigger if exists tperiode_pembayaran on public.tperiode;
create trigger tperiode_pembayaran after insert or delete on public.tperiode
    for each row execute function public.tperiode_pembayaran();
drop trigger if exists tperiode_pembayaran_ubah on public.tperiode;
create trigger tperiode_pembayaran_ubah after update of kode, kodethnpelajaran on public.tperiode
    for each row when (old.kode is distinct from new.kode or old.kodethnpelajaran is distinct from new.kodethnpelajaran)
    execute function public.tperiode_pembayaran();

drop trigger if exists tdtransaksi_pembayaran_truncate on public.tdtransaksi;
create trigger tdtransaksi_pembayaran_truncate after truncate on public.tdtransaksi
    for each statement execute function public.pembayaran_kosong();
drop trigger if exists tmtransaksi_pembayaran_truncate on public.tmtransaksi;
create trigger tmtransaksi_pembayaran_truncate after truncate on public.tmtransaksi
    for each statement execute function public.pembayaran_kosong();
drop trigger if exists tperiode_pembayaran_truncate on public.tperiode;
create trigger tperiode_pembayaran_truncate after truncate on public.tperiode
    for each statement execute function public.pembayaran_kosong();

-- The journal as it stands.
insert into public.tdibayarbulanan (kodeperiode, kodejenispembayaran, kodebulan, debet, potongan, jumlah)
select h.kodeperiode, d.kodejenispembayaran, d.kodebulan, sum(coalesce(d.debet, 0)::numeric),
       sum(coalesce(d.potongan, 0)::numeric), count(*)
  from public.tdtransaksi d
  join public.tmtransaksi h on h.kode = d.kodemtransaksi
 where d.ispembayaran
 group by 1, 2, 3
on conflict do nothing;

insert into public.tbukubesarpembayaran (kodethnpelajaran, kodeuraianpembayaran, debet, kredit, jumlah)
select p.kodethnpelajaran, d.kodeuraianpembayaran, sum(coalesce(d.debet, 0)::numeric),
       sum(coalesce(d.kredit, 0)::numeric), count(*)
  from public.tdtransaksi d
  join public.tmtransaksi h on h.kode = d.kodemtransaksi
  join public.tperiode p on p.kode = h.kodeperiode
 where d.ispembayaran and d.ispost
 group by 1, 2
on conflict do nothing;

-- A visit has a handful of lines, but on a journal of millions the default sample sees too few visits and
-- the planner takes a visit for a hundred lines: a month's payment report then walked every header by key
-- instead of reading the month's headers by date. A larger sample of this column gives it the right
-- count.
alter table public.tdtransaksi alter column kodemtransaksi set statistics 1000;
analyze public.tdtransaksi (kodemtransaksi);

revoke all on function public.simpanpembayaran(public.tubahpembayaran[], boolean) from public;
revoke insert, update, delete, truncate on public.tdibayarbulanan, public.tbukubesarpembayaran from kalvoro_app;
grant select on public.tdibayarbulanan, public.tbukubesarpembayaran to kalvoro_app;
