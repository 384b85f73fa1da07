-- Demo SMS gateway: the last few days of the inbox and the outbox, as the gateway with its simulated modem
-- leaves them. Guardians of the demo students (guardian number 0812 0340 0000 + 17 n for student n) ask
-- about their payments: those asking from their registered number with a known keyword were answered
-- from the payment views, the others were stored and not answered. The outbox holds the answers, the
-- desk's payment notices, a notice to the parents of class VII sent (two numbers failed), a test message that failed, a long notice the network took only in part and an old notice held
-- when the gateway found it waiting for days. Dates count back from the day the demo is built.

begin;

-- Guardian numbers come in every form a phone reports them.
insert into public.tsmsmasuk (kode, nohp, isipesan, tgl) values
    (1, '+6281203400017', 'SPP 2025001', current_date - 4),
    (2, '081203400034', 'spp 2025002', current_date - 3),
    (3, '6281203400102', 'ANGSURAN 2025006', current_date - 3),
    (4, '085645671234', 'SPP 2025007', current_date - 2),
    (5, '081203400051', ' Spp 2025003 ' || chr(13) || chr(10), current_date - 1),
    (6, '081203400085', 'SPP 2025005 bulan desember', current_date - 1),
    (7, '081203400119', 'Assalamualaikum, mohon info jadwal kunjungan wali santri bulan ini. Terima kasih',
     current_date),
    (8, '+62 812-0340-0068', 'SPP 2025004', current_date),
    (9, '081331234567', '', current_date),
    (10, '082140005566', 'ITEM 2026030', current_date)
on conflict (kode) do nothing;

-- A keyword asked from a number that is not the child's guardian: stored, not answered, marked for staff.
update public.tsmsmasuk m set keterangan = 'Bukan nomor wali; tidak dijawab'
where m.kode in (4, 6, 9, 10) and m.keterangan is null
  and exists (select 1 from (select kuncisms from public.smslaporanbulanan
                             union all select kuncisms from public.smslaporanangsuran
                             union all select kuncisms from public.smslaporanperitem) v
              where v.kuncisms = upper(btrim(m.isipesan, chr(32) || chr(9) || chr(13) || chr(10))));

-- The answers: the payments of the first view that holds the keyword for the sender's child, in the
-- order they were made, each line ending in CR LF, as the gateway composes them.
with asked as (
    select m.kode, m.nohp, m.tgl, upper(btrim(m.isipesan, chr(32) || chr(9) || chr(13) || chr(10))) as kunci
    from public.tsmsmasuk m where m.kode in (1, 2, 3, 5, 8)
),
found as (
    select a.kode, v.urut, v.nama, v.ket1, v.tgl, v.ke, v.kodedtransaksi
    from asked a
    join (select 1 as urut, * from public.smslaporanbulanan
          union all select 2, * from public.smslaporanangsuran
          union all select 3, * from public.smslaporanperitem) v on v.kuncisms = a.kunci
),
first_view as (
    select kode, min(urut) as urut from found group by kode
),
replies as (
    select f.kode,
           'Pa/pi anda yg bernama ' || max(f.nama) || ' Sudah Melakukan '
               || string_agg(f.ket1 || chr(13) || chr(10), '' order by f.tgl, f.ke, f.kodedtransaksi) as isipesan
    from found f join first_view w on w.kode = f.kode and w.urut = f.urut
    group by f.kode
)
insert into public.tsmskeluar (waktu, nohp, isipesan, sumber, kodesmsmasuk, status, percobaan, waktukirim, jadwal)
select a.tgl + time '07:15' + a.kode * interval '37 minutes', a.nohp, r.isipesan, 'autoreply', a.kode, 'TERKIRIM', 1,
       a.tgl + time '07:15' + a.kode * interval '37 minutes' + interval '4 seconds',
       a.tgl + time '07:15' + a.kode * interval '37 minutes'
from asked a join replies r on r.kode = a.kode
where not exists (select 1 from public.tsmskeluar);

-- The desk's payment notices of the last visits of early December, all delivered.
insert into public.tsmskeluar (waktu, nohp, isipesan, sumber, status, percobaan, waktukirim, jadwal)
select h.tgl + time '09:00' + n * interval '11 minutes', s.nohpwali,
       'Terima kasih telah melakukan pembayaran a/n ' || s.nama || ' dengan rincian : ' || chr(13) || chr(10)
           || string_agg(d.ket1 || ' Thn Pelajaran 2026/2027' || chr(13) || chr(10), '' order by d.kode)
           || chr(13) || chr(10) || '(Pondok Pesantren Darul Ilmi)',
       'relay', 'TERKIRIM', 1, h.tgl + time '09:00' + n * interval '11 minutes' + interval '3 seconds',
       h.tgl + time '09:00' + n * interval '11 minutes'
from (select h.*, row_number() over (order by h.tgl, h.kode) as n
      from public.tmtransaksi h
      where h.tgl >= public.demo_day(date '2026-12-07') order by h.tgl desc, h.kode desc limit 8) h
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
join public.tdtransaksi d on d.kodemtransaksi = h.kode and d.ispembayaran and not d.iskoreksi
where not exists (select 1 from public.tsmskeluar where sumber = 'relay')
group by h.tgl, h.kode, h.n, s.nohpwali, s.nama;

-- This morning's notice to the parents of class VII: delivered, but for two numbers the network refused
-- after three attempts. Nothing is left waiting: the gateway of a newcomer's demo sends nobody anything
-- when it starts.
with batch as (select nextval('public.tsmskeluar_batch_seq') as kode),
parents as (
    select s.nohpwali, row_number() over (order by s.kode) as n
    from public.tperiode p join public.tsiswa s on s.kode = p.kodesiswa
    where p.kodethnpelajaran = 2 and p.kodeskelas in (1, 4) and coalesce(s.nohpwali, '') <> ''
    group by s.kode, s.nohpwali
)
insert into public.tsmskeluar (waktu, nohp, isipesan, sumber, kodebatch, status, percobaan, galat, waktukirim, jadwal)
select localtimestamp(0) - interval '3 hours', p.nohpwali,
       'Diberitahukan kepada wali santri kelas VII, pengambilan rapor semester ganjil hari Sabtu, 19 Desember '
           || '2026 pukul 08.00 di aula pondok. Mohon hadir tepat waktu.',
       'broadcast', b.kode,
       case when p.n in (4, 9) then 'GAGAL' else 'TERKIRIM' end,
       case when p.n in (4, 9) then 3 else 1 end,
       case when p.n in (4, 9) then 'Simulasi: pengiriman gagal' end,
       case when p.n not in (4, 9) then localtimestamp(0) - interval '3 hours' + p.n * interval '6 seconds' end,
       case when p.n in (4, 9) then localtimestamp(0) - interval '178 minutes' else localtimestamp(0) - interval '3 hours' end
from parents p cross join batch b
where not exists (select 1 from public.tsmskeluar where sumber = 'broadcast');

-- A test message to a number with a digit missing: the modem gave up on it.
insert into public.tsmskeluar (waktu, nohp, isipesan, sumber, status, percobaan, galat, jadwal)
select current_date + time '07:05', '08123456789', 'Tes SMS gateway pondok', 'test', 'GAGAL', 3,
       'Simulasi: pengiriman gagal', current_date + time '07:07'
where not exists (select 1 from public.tsmskeluar where sumber = 'test');

-- A long notice whose second part the network refused: the first reached the parent, so it waits for a
-- person's decision instead of going out whole again.
insert into public.tsmskeluar (waktu, nohp, isipesan, sumber, status, percobaan, galat, jadwal)
select current_date + time '07:40', '081203400017',
       'Diberitahukan kepada wali santri, kegiatan khataman Al-Quran dan wisuda tahfidz akan dilaksanakan pada hari '
           || 'Ahad, 20 Desember 2026 mulai pukul 07.30 di masjid pondok. Wali santri dimohon hadir dan membawa '
           || 'undangan yang dibagikan melalui santri. Kendaraan diparkir di halaman madrasah. Terima kasih.',
       'broadcast', 'GAGAL sebagian', 1,
       'Bagian 1 dari 2 terkirim, bagian berikutnya gagal: Simulasi: bagian 2 gagal', current_date + time '07:40'
where not exists (select 1 from public.tsmskeluar where status = 'GAGAL sebagian');

-- A notice found waiting for days when the gateway connected (a database brought back from a copy): held.
insert into public.tsmskeluar (waktu, nohp, isipesan, sumber, status, percobaan, galat, jadwal)
select (current_date - 6) + time '10:12', '081203400034',
       'Terima kasih telah melakukan pembayaran a/n '
           || coalesce((select nama from public.tsiswa where nohpwali = '081203400034' limit 1), '')
           || ' dengan rincian : ' || chr(13) || chr(10)
           || chr(13) || chr(10) || '(Pondok Pesantren Darul Ilmi)',
       'relay', 'DITAHAN', 0,
       'Menunggu sejak ' || to_char((current_date - 6) + time '10:12', 'DD/MM/YYYY HH24:MI') || '; dikirim setelah dilepas',
       (current_date - 6) + time '10:12'
where not exists (select 1 from public.tsmskeluar where status = 'DITAHAN');

commit;
