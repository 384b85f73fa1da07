-- A record's life across the subsystems: keys handed out once, and rows that others refer to.

-- The largest key a table holds (0 when empty).
create or replace function public.kodeterbesar(tabel text) returns bigint
language plpgsql stable as $$
declare
    terbesar bigint;
begin
    execute format('select coalesce(max(kode), 0) from public.%I', tabel) into terbesar;
    return terbesar;
end
$$;

-- The first of `jumlah` new consecutive keys of a table: above every key the table's sequence ever
-- handed out and above every key in the table (rows written with their own keys, by the demo or by
-- hand). Callers hold the table's key lock, so the keys stay consecutive. A table without a sequence
-- (made after the key sequences were set up) keeps largest key plus one.
create or replace function public.kodebaru(tabel text, jumlah bigint default 1) returns bigint
language plpgsql as $$
declare
    urutan regclass := to_regclass(format('public.%I', tabel || '_kodebaru'));
    pertama bigint := public.kodeterbesar(tabel) + 1;
begin
    if urutan is not null then
        pertama := greatest(nextval(urutan), pertama);
        perform setval(urutan, pertama + jumlah - 1);
    end if;
    return pertama;
end
$$;

-- The key the next insert would get, without taking it (for windows that show it beforehand).
create or replace function public.kodeberikut(tabel text) returns bigint
language plpgsql stable as $$
declare
    urutan regclass := to_regclass(format('public.%I', tabel || '_kodebaru'));
    berikut bigint := public.kodeterbesar(tabel) + 1;
    terakhir bigint;
    dipakai boolean;
begin
    if urutan is not null then
        execute format('select last_value, is_called from %s', urutan) into terakhir, dipakai;
        berikut := greatest(case when dipakai then terakhir + 1 else terakhir end, berikut);
    end if;
    return berikut;
end
$$;

-- Who refers to whom: for each table a window can delete from, the tables and columns that hold its
-- key and what the office calls them. Rows that belong to the deleted row and go with it (a user's
-- menu rights, the balance kept beside the savings ledger, the billing work rows) are not listed.
create or replace function public.rujukan()
returns table (tabel text, pemakai text, kolom text, nama text)
language sql immutable as $$
    values
        ('tsiswa', 'tperiode', 'kodesiswa', 'Data Periode Siswa'),
        ('tperiode', 'tmtransaksi', 'kodeperiode', 'Transaksi Pembayaran'),
        ('tperiode', 'ttabungan', 'kodeperiode', 'Tabungan'),
        ('tperiode', 'tmpeminjaman', 'kodeperiode', 'Peminjaman Buku'),
        ('tperiode', 'tdpelanggaran', 'kodeperiode', 'Pelanggaran'),
        ('tperiode', 'tijinkeluar', 'kodeperiode', 'Ijin Keluar'),
        ('tperiode', 'tijinkeluar1', 'kodeperiode', 'Ijin Keluar'),
        ('tperiode', 'tijinpulang', 'kodeperiode', 'Ijin Pulang'),
        ('tperiode', 'tijinpulang1', 'kodeperiode', 'Ijin Pulang'),
        ('tperiode', 'tnilai', 'kodeperiode', 'Nilai'),
        ('tperiode', 'tnilaikehadiran', 'kodeperiode', 'Nilai Kehadiran'),
        ('tperiode', 'tnilaikepribadian', 'kodeperiode', 'Nilai Kepribadian'),
        ('tperiode', 'tabsensisiswa', 'kodeperiode', 'Absensi'),
        ('tperiode', 'tabsensirekapsiswa', 'kodeperiode', 'Absensi'),
        ('tperiode', 'tspembayaranpersiswa', 'kodeperiode', 'Setting Pembayaran Per Siswa'),
        ('tmthnpelajaran', 'tperiode', 'kodethnpelajaran', 'Data Periode Siswa'),
        ('tmthnpelajaran', 'tsthnpelajaran', 'kodethnpelajaran', 'Setting Tahun Pelajaran'),
        ('tmthnpelajaran', 'tmtransaksi', 'kodethnpelajaran', 'Transaksi'),
        ('tmthnpelajaran', 'tspembayaran', 'kodethnpelajaran', 'Setting Pembayaran'),
        ('tmthnpelajaran', 'tmpelanggaran', 'kodethnpelajaran', 'Pelanggaran'),
        ('tmthnpelajaran', 'tnilaikepribadian', 'kodethnpelajaran', 'Nilai Kepribadian'),
        ('tmthnpelajaran', 'tabsensisiswa', 'kodethnpelajaran', 'Absensi'),
        ('tmthnpelajaran', 'tabsensirekapsiswa', 'kodethnpelajaran', 'Absensi'),
        ('tmkelas', 'tskelas', 'kodekelas', 'Setting Kelas'),
        ('tmkelas', 'tspelajaran', 'kodekelas', 'Setting Pelajaran'),
        ('tmkelas', 'tspembayaran', 'kodekelas', 'Setting Pembayaran'),
        ('tmjurusan', 'tskelas', 'kodejurusan', 'Setting Kelas'),
        ('tmjurusan', 'tspelajaran', 'kodejurusan', 'Setting Pelajaran'),
        ('tmjurusan', 'tspembayaran', 'kodejurusan', 'Setting Pembayaran'),
        ('tmruang', 'tskelas', 'koderuang', 'Setting Kelas'),
        ('tmkamar', 'tperiode', 'kodekamar', 'Data Periode Siswa'),
        ('tskelas', 'tperiode', 'kodeskelas', 'Data Periode Siswa'),
        ('tmjenispembayaran', 'tdtransaksi', 'kodejenispembayaran', 'Transaksi'),
        ('tmjenispembayaran', 'tspembayaran', 'kodejenispembayaran', 'Setting Pembayaran'),
        ('tmjenispembayaran', 'tspembayaranpersiswa', 'kodejenispembayaran', 'Setting Pembayaran Per Siswa'),
        ('tmuraianpembayaran', 'tdtransaksi', 'kodeuraianpembayaran', 'Transaksi'),
        ('tmuraianpembayaran', 'tspembayaran', 'kodeuraianpembayaran', 'Setting Pembayaran'),
        ('tmuraianpembayaran', 'tspembayaranpersiswa', 'kodeuraianpembayaran', 'Setting Pembayaran Per Siswa'),
        ('troot1', 'troot2', 'koderoot1', 'Akun Level 2'),
        ('troot2', 'troot3', 'kodetroot2', 'Akun Level 3'),
        ('troot3', 'tmjenispembayaran', 'koderoot3', 'Jenis Pembayaran'),
        ('troot3', 'tdtransaksi', 'koderoot3', 'Transaksi'),
        ('troot3', 'tbukubesar', 'koderoot3', 'Buku Besar'),
        ('tmpelajaran', 'tspelajaran', 'kodepelajaran', 'Setting Pelajaran'),
        ('tmpelajaran', 'tnilai', 'kodepelajaran', 'Nilai'),
        ('tmkategori', 'tmpelajaran', 'kodekategori', 'Pelajaran'),
        ('tkehadiran', 'tnilaikehadiran', 'kodekehadiran', 'Nilai Kehadiran'),
        ('tkepribadian', 'tnilaikepribadian', 'kodekepribadian', 'Nilai Kepribadian'),
        ('tmklasifikasi', 'tbuku', 'kodeklasifikasi', 'Buku'),
        ('tmrak', 'tbuku', 'koderak', 'Buku'),
        ('tmsumberbuku', 'tbuku', 'kodesumber', 'Buku'),
        ('tbuku', 'tdpeminjaman', 'kodebuku', 'Peminjaman Buku'),
        ('tpointpelanggaran', 'tdpelanggaran', 'kodepoint', 'Pelanggaran'),
        ('tpointpelanggaran', 'tmpelanggaran', 'kodepoint', 'Pelanggaran'),
        ('tguru', 'tskelas', 'kodeguru', 'Setting Kelas'),
        ('tguru', 'tspelajaran', 'kodeguru', 'Setting Pelajaran'),
        ('tuser', 'tmtransaksi', 'kodeuser', 'Transaksi'),
        ('tuser', 'ttabungan', 'kodeuser', 'Tabungan'),
        ('tuser', 'tmpelanggaran', 'kodeuser', 'Pelanggaran'),
        ('tuser', 'tijinkeluar', 'kodeuserzempa', 'Ijin Keluar'),
        ('tuser', 'tijinkeluar', 'kodeuserguru', 'Ijin Keluar'),
        ('tuser', 'tijinkeluar', 'kodesatpam', 'Ijin Keluar'),
        ('tuser', 'tijinkeluar1', 'kodeuserzempa', 'Ijin Keluar'),
        ('tuser', 'tijinkeluar1', 'kodeuserguru', 'Ijin Keluar'),
        ('tuser', 'tijinpulang', 'kodeuserzempa', 'Ijin Pulang'),
        ('tuser', 'tijinpulang', 'kodeuserguru', 'Ijin Pulang'),
        ('tuser', 'tijinpulang', 'kodesatpam', 'Ijin Pulang'),
        ('tuser', 'tijinpulang1', 'kodeuserzempa', 'Ijin Pulang'),
        ('tuser', 'tijinpulang1', 'kodeuserguru', 'Ijin Pulang')
$$;

-- What still refers to row `kunci` of `tabel`, as the office calls it ("Transaksi Pembayaran,
-- Tabungan"); null when nothing does.
create or replace function public.pemakai(tabel text, kunci bigint) returns text
language plpgsql stable as $$
declare
    r record;
    ada boolean;
    nama text[] := '{}';
begin
    for r in select * from public.rujukan() x where x.tabel = pemakai.tabel loop
        if to_regclass(format('public.%I', r.pemakai)) is null then
            continue;
        end if;
        execute format('select exists (select 1 from public.%I where %I = $1)', r.pemakai, r.kolom)
            into ada using kunci;
        if ada and not r.nama = any(nama) then
            nama := nama || r.nama;
        end if;
    end loop;
    return nullif(array_to_string(nama, ', '), '');
end
$$;

-- The message a refused delete shows.
create or replace function public.pesanpemakai(dipakai text) returns text
language sql immutable as $$
    select 'Data Tidak Dapat Dihapus, Masih Dipakai: ' || dipakai
$$;

-- Refuses the delete of a row that something still refers to, whoever deletes it (psql included).
create or replace function public.tolakhapus() returns trigger
language plpgsql as $$
declare
    dipakai text := public.pemakai(tg_table_name, old.kode);
begin
    if dipakai is not null then
        raise exception '%', public.pesanpemakai(dipakai) using errcode = 'foreign_key_violation';
    end if;
    return old;
end
$$;

create or replace trigger tolakhapus before delete on public.tsiswa for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tperiode for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmthnpelajaran for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmkelas for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmjurusan for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmruang for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmkamar for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tskelas for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmjenispembayaran for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmuraianpembayaran for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.troot1 for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.troot2 for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.troot3 for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmpelajaran for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmkategori for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tkehadiran for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tkepribadian for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmklasifikasi for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmrak for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tmsumberbuku for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tbuku for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tpointpelanggaran for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tguru for each row execute function public.tolakhapus();
create or replace trigger tolakhapus before delete on public.tuser for each row execute function public.tolakhapus();

-- Rows whose reference names a row that is gone (written before deletes were guarded), counted per
-- referring table and column. The legacy "0 means none" is not an orphan.
create or replace function public.barisyatim()
returns table (pemakai text, kolom text, tabel text, jumlah bigint)
language plpgsql stable as $$
declare
    r record;
begin
    for r in select distinct x.tabel, x.pemakai, x.kolom from public.rujukan() x order by x.pemakai, x.kolom, x.tabel loop
        if to_regclass(format('public.%I', r.pemakai)) is null or to_regclass(format('public.%I', r.tabel)) is null then
            continue;
        end if;
        pemakai := r.pemakai;
        kolom := r.kolom;
        tabel := r.tabel;
        execute format('select count(*) from public.%I c where c.%I is not null and c.%I <> 0 '
                       'and not exists (select 1 from public.%I p where p.kode = c.%I)',
                       r.pemakai, r.kolom, r.kolom, r.tabel, r.kolom) into jumlah;
        if jumlah > 0 then
            return next;
        end if;
    end loop;
end
$$;
