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
