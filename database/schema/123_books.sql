-- Books at school size: the dated books read a page at a time, their counts and totals and the ledger
-- from posted sums per account and day kept beside the journal.

-- The posted lines in the books' order (tgl_post, kode): a page of the cash book or the journal follows
-- the last key of the page before, and a page reached by a jump finds its first key by position from the
-- index alone. The account key is carried because the journal's view names it in its joins; without it
-- the server would visit every line before the page.
create index if not exists ix_tdtransaksi_buku on public.tdtransaksi (tgl_post, kode) include (koderoot3)
    where ispost;
-- The same per account as the journal's view gives it (no account is 0), for the journal of one account.
create index if not exists ix_tdtransaksi_buku_akun on public.tdtransaksi ((coalesce(koderoot3, 0)), tgl_post, kode)
    include (koderoot3)
    where ispost;

-- Posted sums per account key and posting day, kept by the triggers below on every statement that
-- writes the journal: the ledger adds up a few rows per account and day instead of the whole journal,
-- and the dated books take the count and totals of a period from here. Sums are numeric, each amount
-- converted as the journal's views convert it, so they equal the journal's totals exactly. `jumlah`
-- counts the posted lines: an account whose posted lines are all gone has no ledger row. A posted line
-- without a day (older data) is kept under an empty day: in the ledger, in no period.
create table if not exists public.tbukubesar (
    tgl_post  date,
    koderoot3 bigint not null,
    debet     numeric not null default 0,
    kredit    numeric not null default 0,
    jumlah    bigint not null default 0,
    constraint tbukubesar_hari unique nulls not distinct (tgl_post, koderoot3)
);

-- One upsert per statement: the posted lines it added less those it took away, per account and day, in
-- key order (two writers meet the rows in the same order). The payment desk writes unposted lines, which
-- add nothing here.
create or replace function public.tdtransaksi_bukubesar() returns trigger language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        insert into public.tbukubesar as b (tgl_post, koderoot3, debet, kredit, jumlah)
        select n.tgl_post, coalesce(n.koderoot3, 0), sum(coalesce(n.debet, 0)::numeric),
               sum(coalesce(n.kredit, 0)::numeric), count(*)
          from baru n
         where n.ispost
         group by 1, 2
         order by 1, 2
        on conflict (tgl_post, koderoot3) do update
           set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit,
               jumlah = b.jumlah + excluded.jumlah;
    elsif tg_op = 'DELETE' then
        insert into public.tbukubesar as b (tgl_post, koderoot3, debet, kredit, jumlah)
        select o.tgl_post, coalesce(o.koderoot3, 0), -sum(coalesce(o.debet, 0)::numeric),
               -sum(coalesce(o.kredit, 0)::numeric), -count(*)
          from lama o
         where o.ispost
         group by 1, 2
         order by 1, 2
        on conflict (tgl_post, koderoot3) do update
           set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit,
               jumlah = b.jumlah + excluded.jumlah;
    else
        insert into public.tbukubesar as b (tgl_post, koderoot3, debet, kredit, jumlah)
        select c.tgl_post, c.koderoot3, sum(c.debet), sum(c.kredit), sum(c.jumlah)
          from (select n.tgl_post, coalesce(n.koderoot3, 0) as koderoot3, coalesce(n.debet, 0)::numeric as debet,
                       coalesce(n.kredit, 0)::numeric as kredit, 1 as jumlah
                  from baru n
                 where n.ispost
                union all
                select o.tgl_post, coalesce(o.koderoot3, 0), -coalesce(o.debet, 0)::numeric,
                       -coalesce(o.kredit, 0)::numeric, -1
                  from lama o
                 where o.ispost) c
         group by 1, 2
        having sum(c.debet) <> 0 or sum(c.kredit) <> 0 or sum(c.jumlah) <> 0
         order by 1, 2
        on conflict (tgl_post, koderoot3) do update
           set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit,
               jumlah = b.jumlah + excluded.jumlah;
    end if;
    return null;
end;
$$;

create or replace function public.tdtransaksi_bukubesar_kosong() returns trigger language plpgsql as $$
begin
    delete from public.tbukubesar;
    return null;
end;
$$;

drop trigger if exists tdtransaksi_bukubesar_insert on public.tdtransaksi;
create trigger tdtransaksi_bukubesar_insert after insert on public.tdtransaksi
    referencing new table as baru
    for each statement execute function public.tdtransaksi_bukubesar();
drop trigger if exists tdtransaksi_bukubesar_update on public.tdtransaksi;
create trigger tdtransaksi_bukubesar_update after update on public.tdtransaksi
    referencing old table as lama new table as baru
    for each statement execute function public.tdtransaksi_bukubesar();
drop trigger if exists tdtransaksi_bukubesar_delete on public.tdtransaksi;
create trigger tdtransaksi_bukubesar_delete after delete on public.tdtransaksi
    referencing old table as lama
    for each statement execute function public.tdtransaksi_bukubesar();
drop trigger if exists tdtransaksi_bukubesar_truncate on public.tdtransaksi;
create trigger tdtransaksi_bukubesar_truncate after truncate on public.tdtransaksi
    for each statement execute function public.tdtransaksi_bukubesar_kosong();

-- The lines already posted.
insert into public.tbukubesar (tgl_post, koderoot3, debet, kredit, jumlah)
select d.tgl_post, coalesce(d.koderoot3, 0), sum(coalesce(d.debet, 0)::numeric), sum(coalesce(d.kredit, 0)::numeric),
       count(*)
  from public.tdtransaksi d
 where d.ispost
 group by 1, 2
on conflict (tgl_post, koderoot3) do nothing;
