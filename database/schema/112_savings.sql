-- Student savings, second step: the balance of every student kept beside the ledger.

-- Sums of a student's ledger lines over all the student's enrolments, kept by the trigger below on every
-- insert and delete of ttabungan (lines are never updated), so that the balance list of the whole school
-- reads one row per student instead of summing the whole ledger. `jumlah` counts the lines: a student
-- whose lines have all been taken back has no balance row in the views.
create table if not exists public.tsaldotabungan (
    kodesiswa bigint primary key,
    debet     double precision not null default 0,
    kredit    double precision not null default 0,
    jumlah    bigint not null default 0
);

create or replace function public.ttabungan_saldo() returns trigger language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        insert into public.tsaldotabungan as b (kodesiswa, debet, kredit, jumlah)
        select p.kodesiswa, coalesce(new.debet, 0), coalesce(new.kredit, 0), 1
          from public.tperiode p where p.kode = new.kodeperiode
        on conflict (kodesiswa) do update
           set debet = b.debet + excluded.debet, kredit = b.kredit + excluded.kredit, jumlah = b.jumlah + 1;
        return new;
    end if;
    update public.tsaldotabungan b
       set debet = b.debet - coalesce(old.debet, 0), kredit = b.kredit - coalesce(old.kredit, 0),
           jumlah = b.jumlah - 1
      from public.tperiode p
     where p.kode = old.kodeperiode and b.kodesiswa = p.kodesiswa;
    return old;
end;
$$;

drop trigger if exists ttabungan_saldo on public.ttabungan;
create trigger ttabungan_saldo after insert or delete on public.ttabungan
    for each row execute function public.ttabungan_saldo();

-- The lines already in the ledger.
insert into public.tsaldotabungan (kodesiswa, debet, kredit, jumlah)
select p.kodesiswa, coalesce(sum(t.debet), 0), coalesce(sum(t.kredit), 0), count(*)
  from public.ttabungan t join public.tperiode p on p.kode = t.kodeperiode
 group by p.kodesiswa
on conflict (kodesiswa) do nothing;
