-- Student savings, third step: each balance row keeps the student's class today, so that the balance
-- list of the whole school reads tsaldotabungan and the class by key, instead of choosing among all
-- enrolments of all years each time.

alter table public.tsaldotabungan add column if not exists kodeskelas bigint not null default 0;

-- A student's class today: that of the latest enrolment still current (highest school year, then the
-- newest); 0, the empty class, when the student has left or graduated and has none.
create or replace function public.tsaldotabungan_kelas(siswa bigint) returns bigint
language sql stable as $$
    select coalesce((select p.kodeskelas from public.tperiode p
                      where p.kodesiswa = siswa and p.isaktif and not p.isalumni
                      order by p.kodethnpelajaran desc, p.kode desc
                      limit 1), 0)
$$;

-- A student's first balance row starts with the class of today.
create or replace function public.tsaldotabungan_baru() returns trigger language plpgsql as $$
begin
    new.kodeskelas := public.tsaldotabungan_kelas(new.kodesiswa);
    return new;
end;
$$;

drop trigger if exists tsaldotabungan_baru on public.tsaldotabungan;
create trigger tsaldotabungan_baru before insert on public.tsaldotabungan
    for each row execute function public.tsaldotabungan_baru();

-- An enrolment added (a promotion, a new student), removed, moved to another class, year or student, or
-- the student leaving or graduating: the students concerned get their class of today again. Renaming a
-- class needs nothing here, the list reads the name through the class key.
create or replace function public.tperiode_saldotabungan() returns trigger language plpgsql as $$
declare
    concerned bigint[];
begin
    if tg_op = 'INSERT' then
        concerned := array[new.kodesiswa];
    elsif tg_op = 'DELETE' then
        concerned := array[old.kodesiswa];
    else
        concerned := array[old.kodesiswa, new.kodesiswa];
    end if;
    update public.tsaldotabungan b
       set kodeskelas = public.tsaldotabungan_kelas(b.kodesiswa)
     where b.kodesiswa = any (concerned)
       and b.kodeskelas <> public.tsaldotabungan_kelas(b.kodesiswa);
    return null;
end;
$$;

drop trigger if exists tperiode_saldotabungan on public.tperiode;
create trigger tperiode_saldotabungan after insert or delete on public.tperiode
    for each row execute function public.tperiode_saldotabungan();

-- Promotion flags (ispilih, ispost) and other columns change often and concern no balance.
drop trigger if exists tperiode_saldotabungan_ubah on public.tperiode;
create trigger tperiode_saldotabungan_ubah after update of kodesiswa, kodethnpelajaran, kodeskelas, isaktif, isalumni
    on public.tperiode
    for each row
    when (old.kodesiswa is distinct from new.kodesiswa
          or old.kodethnpelajaran is distinct from new.kodethnpelajaran
          or old.kodeskelas is distinct from new.kodeskelas
          or old.isaktif is distinct from new.isaktif
          or old.isalumni is distinct from new.isalumni)
    execute function public.tperiode_saldotabungan();

-- The balance rows already there.
update public.tsaldotabungan b
   set kodeskelas = public.tsaldotabungan_kelas(b.kodesiswa)
 where b.kodeskelas <> public.tsaldotabungan_kelas(b.kodesiswa);
