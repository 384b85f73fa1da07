-- Keys are never handed out twice: every keyed table gets a sequence, set past the largest key it
-- holds today, so a deleted row's key (named on an old receipt, loan or audit line) stays retired.
-- Key generation takes the larger of the sequence and the table's largest key plus one.
do $$
declare
    t record;
    seq text;
    largest bigint;
begin
    for t in
        select c.relname
          from pg_class c
          join pg_namespace n on n.oid = c.relnamespace
          join pg_attribute a on a.attrelid = c.oid and a.attname = 'kode' and not a.attisdropped
         where n.nspname = 'public' and c.relkind = 'r' and a.atttypid = 'bigint'::regtype and a.attidentity = ''
    loop
        seq := t.relname || '_kodebaru';
        execute format('create sequence if not exists public.%I', seq);
        execute format('select coalesce(max(kode), 0) from public.%I', t.relname) into largest;
        if largest > 0 then
            perform setval(format('public.%I', seq)::regclass, largest);
        end if;
    end loop;
    if exists (select 1 from pg_roles where rolname = 'kalvoro_app') then
        grant usage, select, update on all sequences in schema public to kalvoro_app;
    end if;
end
$$;
