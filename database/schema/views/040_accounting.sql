-- Chart of accounts: one row per level-3 account with the names of its groups. Every account choice
-- list reads it; the placeholder account (kode 0) is kept for the look-ups that offer an empty choice.
-- An account whose group has gone is still listed, with an empty group name, so it never drops out of
-- the choice lists while fee types or journal lines still name it.
create or replace view public.qrrootakuntansi as
select a.kode,
       coalesce(g1.root1, '')::varchar(50) as root1,
       coalesce(g2.root2, '')::varchar(75) as root2,
       a.root3,
       coalesce(g2.koderoot1, 0)::bigint as koderoot1,
       coalesce(a.kodetroot2, 0)::bigint as koderoot2
from public.troot3 a
left join public.troot2 g2 on g2.kode = a.kodetroot2
left join public.troot1 g1 on g1.kode = g2.koderoot1
where a.kode = 0 or not a.isdelete;

-- Cash book, journal and ledger: the posted journal lines (ispost), cash entries and fee payments alike.
-- A line's account name comes by left join: a line whose account is 0 or has been deleted keeps its
-- money in the books, with an empty name. The dated lists are read by tgl_post ranges, which the
-- tgl_post index serves; nothing is added up before that filter. The year comes from the line's own
-- header by key, so that a day's lines never make the server read every header.

-- Cash receipts: posted money-in lines (fee payments and their corrections included); kode is the
-- entry's header, kodedtransaksi the line. A correction brings no cash: its amount stands in `koreksi`,
-- never in `debet`, so the list's cash total is the money in the drawer.
create or replace view public.qrkasmasuk as
select d.kodemtransaksi as kode,
       d.tgl_post,
       d.ket3,
       (case when d.iskoreksi then 0 else d.debet end)::double precision as debet,
       d.kode as kodedtransaksi,
       d.ispembayaran,
       coalesce(case when d.koderoot3 <> 0 then a.root3 end, '')::varchar(75) as root3,
       d.koderoot3,
       (case when d.iskoreksi then d.debet else 0 end)::double precision as koreksi
from public.tdtransaksi d
left join public.troot3 a on a.kode = d.koderoot3
where d.ispost and d.ismasuk;

-- Cash disbursements: posted money-out lines; kode is the entry's header.
create or replace view public.qrkaskeluar as
select d.kodemtransaksi as kode,
       d.ket3,
       d.kredit,
       coalesce(case when d.koderoot3 <> 0 then a.root3 end, '')::varchar(75) as root3,
       d.tgl_post,
       d.kode as kodedtransaksi,
       d.ispembayaran,
       d.koderoot3
from public.tdtransaksi d
left join public.troot3 a on a.kode = d.koderoot3
where d.ispost and not d.ismasuk;

-- Cash book: every posted line; kode is the line's own key. Cash is the other side of every line, so
-- the book's balance is debet minus kredit.
create or replace view public.qrbukukas as
select d.kode,
       d.ket3,
       d.debet,
       d.kredit,
       coalesce((select h.kodethnpelajaran from public.tmtransaksi h where h.kode = d.kodemtransaksi), 0)::bigint
           as kodethnpelajaran,
       d.tgl_post
from public.tdtransaksi d
where d.ispost;

-- Journal: the cash book's lines with the names of their account and its groups.
create or replace view public.qrbukujurnal as
select d.kode,
       coalesce(case when d.koderoot3 <> 0 then g1.root1 end, '')::varchar(50) as root1,
       coalesce(case when d.koderoot3 <> 0 then g2.root2 end, '')::varchar(75) as root2,
       coalesce(case when d.koderoot3 <> 0 then a.root3 end, '')::varchar(75) as root3,
       coalesce((select h.kodethnpelajaran from public.tmtransaksi h where h.kode = d.kodemtransaksi), 0)::bigint
           as kodethnpelajaran,
       d.ket3,
       d.debet,
       d.kredit,
       d.tgl_post,
       coalesce(d.koderoot3, 0)::bigint as koderoot3
from public.tdtransaksi d
left join public.troot3 a on a.kode = d.koderoot3
left join public.troot2 g2 on g2.kode = a.kodetroot2
left join public.troot1 g1 on g1.kode = g2.koderoot1
where d.ispost;

-- General ledger: one row per account key with posted lines (accounts of equal name stay apart), over
-- all dates and years, from the posted sums the journal's triggers keep per account and day (exact numeric
-- sums); a filter on the account key reaches those rows before they are added up.
create or replace view public.qrbukubesar as
select 0::bigint as kodethnpelajaran,
       coalesce(case when s.koderoot3 <> 0 then g1.root1 end, '')::varchar(50) as root1,
       coalesce(case when s.koderoot3 <> 0 then g2.root2 end, '')::varchar(75) as root2,
       coalesce(case when s.koderoot3 <> 0 then a.root3 end, '')::varchar(75) as root3,
       s.debet::double precision as debet,
       s.kredit::double precision as kredit,
       s.koderoot3
from (select b.koderoot3, sum(b.debet) as debet, sum(b.kredit) as kredit
      from public.tbukubesar b
      group by b.koderoot3
      having sum(b.jumlah) > 0) s
left join public.troot3 a on a.kode = s.koderoot3
left join public.troot2 g2 on g2.kode = a.kodetroot2
left join public.troot1 g1 on g1.kode = g2.koderoot1;
