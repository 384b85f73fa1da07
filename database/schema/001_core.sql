-- Core register: students, enrolments, academic years, classes, reference lists, identity, users, hardware.

create table if not exists public.tschemaversion (
    kode bigint primary key,
    berkas varchar(200) not null unique,
    tgl timestamptz not null default now()
);
-- checksum of the file text applied; a file whose text changed is applied again
alter table public.tschemaversion add column if not exists md5 varchar(32);

create table if not exists public.tsiswa (
    kode bigint primary key,
    barcode varchar(50),
    noinduk varchar(50),
    nama varchar(100),
    alamat varchar(150),
    photo bytea,
    nohp varchar(50),
    wali varchar(100),
    nohpwali varchar(50),
    skelas varchar(50),
    pwd varchar(50),
    nisn varchar(50),
    nik varchar(50),
    iskirim boolean not null default false,
    jeniskel varchar(1),
    tmp_lhr varchar(75),
    tgl_lhr date,
    kamar varchar(75),
    sekolah_dari varchar(100),
    alasan_dari varchar(255),
    sekolah_tujuan varchar(100),
    alasan_tujuan varchar(255),
    iskartu boolean not null default false,
    konsulat varchar(100),
    asal_daerah varchar(100),
    pekerjaan varchar(100),
    sekolah varchar(100),
    -- holds an Argon2id hash of the savings password, hence wider than a clear password
    pass varchar(128),
    tgl_lahir varchar(100),
    noijazah varchar(50),
    tgl_ijazah date,
    noskhu varchar(50),
    tg_skhu date,
    tinggi varchar(10),
    berat varchar(10),
    tinggal_dengan varchar(50),
    ayah_nama varchar(75),
    ayah_tmp_lhr varchar(50),
    ayah_tgl_lhr date,
    ibu_nama varchar(75),
    ibu_tmp_lhr varchar(50),
    ibu_tgl_lhr date,
    penyakit text,
    alamat_ortu varchar(150),
    ayah_pendidikan varchar(75),
    ayah_pekerjaan varchar(75),
    ibu_pendidikan varchar(75),
    ibu_pekerjaan varchar(75),
    anak_ke varchar(20),
    jml_sdr varchar(15),
    wali_nama varchar(75),
    wali_tmp_lhr varchar(50),
    wali_tgl_lhr date,
    wali_pendidikan varchar(75),
    wali_pekerjaan varchar(75),
    wali_alamat varchar(150),
    wali_notelp varchar(30),
    status_hub varchar(75),
    sekolah_asal varchar(75)
);
create index if not exists ix_tsiswa_barcode_upper on public.tsiswa (upper(barcode));
create index if not exists ix_tsiswa_noinduk on public.tsiswa (noinduk);

create table if not exists public.tperiode (
    kode bigint primary key,
    kodethnpelajaran bigint not null default 0,
    kodesiswa bigint not null default 0,
    kodeskelas bigint not null default 0,
    isaktif boolean not null default true,
    ismutasimasuk boolean not null default false,
    ismutasikeluar boolean not null default false,
    isalumni boolean not null default false,
    ispilih boolean not null default false,
    ispost boolean not null default false,
    kodekamar bigint not null default 0
);
create index if not exists ix_tperiode_kodethnpelajaran on public.tperiode (kodethnpelajaran);
create index if not exists ix_tperiode_kodesiswa on public.tperiode (kodesiswa);
create index if not exists ix_tperiode_kodeskelas on public.tperiode (kodeskelas);

create table if not exists public.tmthnpelajaran (
    kode bigint primary key,
    thnpelajaran varchar(60),
    isdelete boolean not null default false
);

create table if not exists public.tsthnpelajaran (
    kode bigint primary key,
    kodethnpelajaran bigint not null default 0
);

create table if not exists public.tmkelas (
    kode bigint primary key,
    kelas varchar(25),
    isaktif boolean not null default true,
    isdelete boolean not null default false
);

create table if not exists public.tskelas (
    kode bigint primary key,
    kodekelas bigint not null default 0,
    kodejurusan bigint not null default 0,
    koderuang bigint not null default 0,
    kodeguru bigint not null default 0,
    isdelete boolean not null default false
);

create table if not exists public.tmjurusan (
    kode bigint primary key,
    jurusan varchar(75),
    isdelete boolean not null default false
);

create table if not exists public.tmruang (
    kode bigint primary key,
    ruang varchar(75),
    isdelete boolean not null default false
);

create table if not exists public.tmkamar (
    kode bigint primary key,
    kamar varchar(75)
);

create table if not exists public.tmbulan (
    kode bigint primary key,
    bulan varchar(50)
);

create table if not exists public.tmsemester (
    kode bigint primary key,
    semester varchar(50)
);

create table if not exists public.tmjeniskel (
    kode bigint primary key,
    jeniskel varchar(50)
);

create table if not exists public.tsekolah (
    kode bigint primary key,
    sekolah varchar(50)
);

create table if not exists public.tidentitas (
    kode bigint primary key,
    nrs varchar(75),
    nama varchar(100),
    alamat varchar(200),
    notelp varchar(25),
    fax varchar(25),
    website varchar(50),
    email varchar(50),
    kepsek varchar(100),
    bendahara varchar(100),
    logo bytea,
    kota varchar(75)
);

create table if not exists public.tuser (
    kode bigint primary key,
    usr varchar(50),
    nama varchar(100),
    -- Argon2id hash of the trimmed, upper-cased password
    pwd varchar(128),
    isdelete boolean not null default false
);
create index if not exists ix_tuser_usr_upper on public.tuser (upper(usr));

create table if not exists public.tmenu (
    kode bigint primary key,
    kodeuser bigint not null default 0,
    captionmenu varchar(50),
    namamenu varchar(50),
    lvl bigint not null default 0,
    isstatus boolean not null default true
);
create index if not exists ix_tmenu_kodeuser on public.tmenu (kodeuser);

create table if not exists public.tsethardware (
    kode bigint primary key,
    -- wide enough for a Linux device path such as /dev/serial/by-id/...
    commodem varchar(100),
    ipserversms varchar(35),
    portserversms bigint,
    issms boolean not null default false
);

-- Placeholder rows (kode 0): the empty first choice of look-ups, hidden by lists.
insert into public.tsiswa (kode, barcode, noinduk, nama) values (0, '', '', '') on conflict (kode) do nothing;
insert into public.tperiode (kode) values (0) on conflict (kode) do nothing;
insert into public.tmthnpelajaran (kode, thnpelajaran) values (0, '') on conflict (kode) do nothing;
insert into public.tmkelas (kode, kelas) values (0, '') on conflict (kode) do nothing;
insert into public.tskelas (kode) values (0) on conflict (kode) do nothing;
insert into public.tmjurusan (kode, jurusan) values (0, '') on conflict (kode) do nothing;
insert into public.tmruang (kode, ruang) values (0, '') on conflict (kode) do nothing;
insert into public.tmkamar (kode, kamar) values (0, '') on conflict (kode) do nothing;
insert into public.tuser (kode, usr, nama, pwd, isdelete) values (0, '', '', null, true) on conflict (kode) do nothing;

-- Reference lists; the months run in school-year order.
insert into public.tmbulan (kode, bulan) values
    (1, 'Juli'), (2, 'Agustus'), (3, 'September'), (4, 'Oktober'), (5, 'November'), (6, 'Desember'),
    (7, 'Januari'), (8, 'Februari'), (9, 'Maret'), (10, 'April'), (11, 'Mei'), (12, 'Juni')
on conflict (kode) do nothing;
insert into public.tmsemester (kode, semester) values (1, 'Ganjil'), (2, 'Genap') on conflict (kode) do nothing;
insert into public.tmjeniskel (kode, jeniskel) values (1, 'Laki-laki'), (2, 'Perempuan') on conflict (kode) do nothing;
insert into public.tsekolah (kode, sekolah) values (1, 'MTs'), (2, 'MA') on conflict (kode) do nothing;

-- Single-row settings.
insert into public.tidentitas (kode, nama) values (1, '') on conflict (kode) do nothing;
insert into public.tsethardware (kode, commodem, ipserversms, portserversms, issms)
    values (1, '', '127.0.0.1', 5000, false) on conflict (kode) do nothing;
insert into public.tsthnpelajaran (kode, kodethnpelajaran) values (1, 0) on conflict (kode) do nothing;

-- Class settings with their display text: level, major and room (whatever of them still exists).
create or replace view public.qrkelas as
select s.kode, s.kodekelas, s.kodejurusan, s.koderuang,
       concat_ws(' ', nullif(btrim(k.kelas), ''), nullif(btrim(j.jurusan), ''), nullif(btrim(r.ruang), ''))::text as skelas
from public.tskelas s
left join public.tmkelas k on k.kode = s.kodekelas
left join public.tmjurusan j on j.kode = s.kodejurusan
left join public.tmruang r on r.kode = s.koderuang
where s.kode = 0 or not s.isdelete;

-- Academic years numbered in key order; the year after number n has number n + 1.
create or replace view public.qrthnpelajaran as
select t.kode,
       (case when t.kode = 0 then 0
             else (select count(*) from public.tmthnpelajaran x where x.kode <> 0 and x.kode <= t.kode) end)::bigint as thn,
       t.thnpelajaran
from public.tmthnpelajaran t;

-- Current members: enrolments that are active and not graduates (leavers and alumni have views of their own).
create or replace view public.qrdaftarsiswa as
select p.kode as kodeperiode, p.kodethnpelajaran, p.kodesiswa,
       s.barcode, s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas, s.photo,
       s.nohp, s.nohpwali, s.pass, s.sekolah, t.thnpelajaran
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran
where p.isaktif and not p.isalumni;

create or replace view public.qrdaftarsiswa2 as
select p.kode as kodeperiode, p.kodesiswa, p.kodeskelas, s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
where p.isaktif and not p.isalumni;

-- Every enrolment with its promotion flags (the promotion window looks names up here).
create or replace view public.qrdaftarsiswa3 as
select p.kode as kodeperiode, p.kodesiswa, p.kodeskelas, p.kodethnpelajaran,
       s.barcode, s.noinduk, s.nama, coalesce(k.skelas, '')::text as skelas,
       s.nisn, s.tmp_lhr, s.tgl_lhr, p.ispilih, p.ispost
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas;

create or replace view public.qrsiswa2 as
select p.kode as kodeperiode, p.kodesiswa, p.kodethnpelajaran,
       s.barcode, s.noinduk, s.nama, s.tmp_lhr, s.tgl_lhr, s.alamat, s.jeniskel, s.wali, s.nohpwali,
       coalesce(k.skelas, '')::text as skelas, km.kamar, s.nisn, s.nohp,
       s.asal_daerah, s.konsulat, s.sekolah, s.tgl_lahir, t.thnpelajaran
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
left join public.qrkelas k on k.kode = p.kodeskelas
left join public.tmkamar km on km.kode = p.kodekamar
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran
where p.isaktif and not p.isalumni;

-- Finance look-up list of the data module (tdtransaksi.kodekeuangan refers to it).
create table if not exists public.tmkeuangan (
    kode bigint primary key,
    keuangan varchar(100),
    isaktif boolean not null default true
);
