-- The audit's user and workstation for the rest of a session, set once at login.
--
-- They are what the program reports: only the database role in taudit.dbuser is vouched for by the
-- server. Setting them through this function at least means the user named is a real, active user of
-- tuser; a name that is not is refused and the session keeps what it had.
create or replace function public.set_audit_identity(p_user text, p_workstation text) returns text
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
    known text;
begin
    select u.usr into known
    from public.tuser u
    where u.kode <> 0 and not u.isdelete and upper(trim(u.usr)) = upper(trim(p_user))
    order by u.kode
    limit 1;
    if known is null then
        raise exception 'Pengguna "%" tidak terdaftar; identitas audit tidak diubah', coalesce(p_user, '')
            using errcode = '28000';
    end if;
    perform set_config('kalvoro.user', known, false);
    perform set_config('kalvoro.workstation', left(coalesce(p_workstation, ''), 100), false);
    return known;
end;
$$;

revoke all on function public.set_audit_identity(text, text) from public;
grant execute on function public.set_audit_identity(text, text) to kalvoro_app;
