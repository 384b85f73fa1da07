-- Demo payments: a few weeks (November and early December 2026) of monthly fees paid at the desk by the
-- students of 2026/2027, as the payment windows write them: one visit header per student and day, one
-- cancellation key per payment, one line per fee line, whole rupiah. Some months are paid in two parts,
-- some with a discount; the lines of the last days are not yet posted to the cash book.
-- Written only into an empty journal, so a school that has started working is never touched, and all
-- of it or nothing (one transaction).

begin;

-- Student n (1..36) of 2026/2027 (enrolment 24 + n) pays July up to month 3 + n % 3 of SPP and
-- Syahriah: July and August on a first visit, the rest on a second one about two weeks later. Every
-- fifth student pays his last SPP month in two halves (the second half a week after the second
-- visit); every seventh gets a tenth off his last Syahriah month.
create temp table demo_action on commit drop as
select p.kode as periode, t.jenis, m as bulan,
       case when m <= 2 then v.first_visit
            when part = 2 then v.second_visit + 7
            else v.second_visit end as tgl,
       part, parts,
       case when parts = 2 then 0.5 else 1 end as fraction,
       case when t.jenis = 2 and m = last_month and n % 7 = 0 then 0.1 else 0 end as discount
from public.tperiode p
cross join lateral (select p.kode - 24 as n) s
cross join lateral (select 3 + s.n % 3 as last_month,
                           public.demo_day(date '2026-11-02') + ((s.n * 5) % 14)::int as first_visit,
                           public.demo_day(date '2026-11-16') + ((s.n * 3) % 12)::int as second_visit) v
cross join (values (1::bigint), (2::bigint)) as t (jenis)
cross join generate_series(1, 5) as m
cross join lateral (select case when t.jenis = 1 and m = v.last_month and s.n % 5 = 0 then 2 else 1 end as parts) k
cross join lateral generate_series(1, k.parts) as part
where p.kodethnpelajaran = 2 and p.kode between 25 and 60 and m <= v.last_month
  and not exists (select 1 from public.tmtransaksi);

-- A fee the student does not pay (an orphan spared the SPP) has nothing due and is not paid.
delete from demo_action a
where not exists (select 1 from public.qrpembayaransiswa f
                  where f.kodeperiode = a.periode and f.kodejenispembayaran = a.jenis and f.besarpersiswa > 0);

create temp table demo_visit on commit drop as
select row_number() over (order by tgl, periode) as kode, periode, tgl
from (select distinct periode, tgl from demo_action) d;

insert into public.tmtransaksi (kode, tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran)
select v.kode, v.tgl, v.periode, 1, '1' || s.noinduk || to_char(v.tgl, 'DDMMYYYY') || '-1', 1, 2
from demo_visit v
join public.tperiode p on p.kode = v.periode
join public.tsiswa s on s.kode = p.kodesiswa;

-- The first payment of a visit carries the header's key, each further one the next number.
create temp table demo_keyed on commit drop as
select a.*, v.kode as header,
       v.kode + row_number() over (partition by v.kode order by a.jenis, a.bulan, a.part) - 1 as cancel_key
from demo_action a join demo_visit v on v.periode = a.periode and v.tgl = a.tgl;

-- The halves and tenths of these fees are whole rupiah line by line, so the lines add up exactly.
insert into public.tdtransaksi (kode, kodemtransaksi, tgl_post, koderoot3, kodejenispembayaran,
                                kodeuraianpembayaran, kodebulan, ispembayaran, besarpembayaran, ket1, ket2, ket3,
                                ket4, ket5, debet, kredit, ispost, ismasuk, kodepembatalan, potongan)
select row_number() over (order by k.header, k.cancel_key, f.kodeuraianpembayaran),
       k.header,
       case when k.tgl < public.demo_day(date '2026-11-23') then public.demo_day(date '2026-11-23') end,
       j.koderoot3, k.jenis, f.kodeuraianpembayaran, k.bulan, true, f.besarpersiswa,
       'Pembayaran ' || j.jenispembayaran || ' Bulan ' || b.bulan || x.part_text,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || f.uraianpembayaran || ' Bulan ' || b.bulan || x.part_text,
       'Pembayaran ' || j.jenispembayaran || ' Bulan ' || b.bulan || x.part_text || ' Oleh ' || s.nama,
       'Pembayaran ' || j.jenispembayaran || ' Uraian ' || f.uraianpembayaran || ' Bulan ' || b.bulan || x.part_text
           || ' Oleh ' || s.nama,
       'Angsuran Ke ' || k.part,
       f.besarpersiswa * k.fraction * (1 - k.discount), 0,
       k.tgl < public.demo_day(date '2026-11-23'), true, k.cancel_key,
       f.besarpersiswa * k.fraction * k.discount
from demo_keyed k
join public.qrpembayaransiswa f on f.kodeperiode = k.periode and f.kodejenispembayaran = k.jenis
join public.tmjenispembayaran j on j.kode = k.jenis
join public.tmbulan b on b.kode = k.bulan
join public.tperiode p on p.kode = k.periode
join public.tsiswa s on s.kode = p.kodesiswa
cross join lateral (select case when k.parts = 1 then '' else ' Angsuran Ke ' || k.part end as part_text) x;

commit;
