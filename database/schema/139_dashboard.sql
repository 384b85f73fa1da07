-- "Ringkasan Sekolah": the command on the Info page has a right of its own. Users who were there before it
-- get the Info heading row and the command's row, allowed for the administrators (the users allowed to
-- manage the user rights) and for nobody else; new users get both with the other rows.

-- The same key lock the programs take before they add rights rows.
select pg_advisory_xact_lock(hashtext('tmenu'));

insert into public.tmenu (kode, kodeuser, captionmenu, namamenu, lvl, isstatus)
select (select coalesce(max(kode), 0) from public.tmenu) + row_number() over (order by u.kode, r.lvl),
       u.kode, r.captionmenu, r.namamenu, r.lvl,
       exists (select 1 from public.tmenu a
                where a.kodeuser = u.kode and a.namamenu = 'AdvToolBar81' and a.isstatus)
from public.tuser u
cross join (values ('INFO', 'AdvPage16', 0), ('     Ringkasan Sekolah', 'AdvToolBar132', 1))
     as r (captionmenu, namamenu, lvl)
where u.kode <> 0
  and not exists (select 1 from public.tmenu m where m.kodeuser = u.kode and m.namamenu = r.namamenu);
