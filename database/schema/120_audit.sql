-- Audit trail: who changed money, register, marks and rights, when and from which workstation.
-- Rows are written only by the trigger below (running as the schema owner); the programs' role may read them.

create table if not exists public.taudit (
    kode        bigint generated always as identity primary key,
    waktu       timestamptz not null default now(),   -- server time of the change
    pengguna    varchar(100) not null,                -- the program's login user, else the database role
    workstation varchar(100) not null default '',
    dbuser      varchar(100) not null default session_user,
    tabel       varchar(50) not null,
    aksi        varchar(6) not null,                  -- INSERT, UPDATE, DELETE
    kunci       varchar(50),                          -- the row's kode
    sebelum     jsonb,
    sesudah     jsonb
);
create index if not exists ix_taudit_waktu on public.taudit (waktu);
create index if not exists ix_taudit_tabel_waktu on public.taudit (tabel, waktu);
create index if not exists ix_taudit_pengguna on public.taudit (upper(pengguna));

-- Pictures are left out (size); password hashes are left out too, a change of one shows as "(diubah)".
create or replace function public.audit_row() returns trigger
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
    hidden constant text[] := array['photo', 'pwd', 'pass'];
    before_row jsonb;
    after_row jsonb;
    col text;
    who text := nullif(current_setting('kalvoro.user', true), '');
begin
    if tg_op = 'UPDATE' and old is not distinct from new then
        return null;
    end if;
    if tg_op <> 'INSERT' then
        before_row := to_jsonb(old) - hidden;
    end if;
    if tg_op <> 'DELETE' then
        after_row := to_jsonb(new) - hidden;
    end if;
    if tg_op = 'UPDATE' then
        foreach col in array hidden loop
            if (to_jsonb(old) -> col) is distinct from (to_jsonb(new) -> col) then
                after_row := after_row || jsonb_build_object(col, '(diubah)');
            end if;
        end loop;
    end if;
    insert into public.taudit (pengguna, workstation, dbuser, tabel, aksi, kunci, sebelum, sesudah)
    values (coalesce(who, session_user::text),
            coalesce(current_setting('kalvoro.workstation', true), ''),
            session_user, tg_table_name, tg_op,
            coalesce(after_row, before_row) ->> 'kode', before_row, after_row);
    return null;
end;
$$;

do $$
declare
    t text;
begin
    foreach t in array array['tmtransaksi', 'tdtransaksi', 'ttabungan', 'tspembayaran', 'tspembayaranpersiswa',
                             'tsiswa', 'tperiode', 'tnilai', 'tuser', 'tmenu'] loop
        execute format('drop trigger if exists audit_row on public.%I', t);
        execute format('create trigger audit_row after insert or update or delete on public.%I '
                       'for each row execute function public.audit_row()', t);
    end loop;
end;
$$;

-- The programs' role: reads and writes the data, owns nothing. A school's login roles for kalvoro and
-- lorvani are members of it (see README, deployment).
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'kalvoro_app') then
        create role kalvoro_app nologin;
    end if;
end;
$$;

grant usage on schema public to kalvoro_app;
grant select, insert, update, delete on all tables in schema public to kalvoro_app;
grant usage, select, update on all sequences in schema public to kalvoro_app;
grant execute on all functions in schema public to kalvoro_app;
-- Tables, views and functions the owner adds in later upgrades are open to the programs the same way.
alter default privileges in schema public grant select, insert, update, delete on tables to kalvoro_app;
alter default privileges in schema public grant usage, select, update on sequences to kalvoro_app;
alter default privileges in schema public grant execute on functions to kalvoro_app;
-- Nothing in the programs changes the audit or the record of applied upgrades.
revoke all on public.taudit from kalvoro_app;
grant select on public.taudit to kalvoro_app;
revoke all on public.tschemaversion from kalvoro_app;
grant select on public.tschemaversion to kalvoro_app;
revoke create on schema public from public;
