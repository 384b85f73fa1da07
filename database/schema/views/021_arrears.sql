-- Arrears, billing, payment reports and recapitulations.
--
-- Common rules of these views:
-- - kodethnpelajaran is the year of the student period (also where a correction header carries another
--   year), as in the balance views of the fee windows;
-- - paid is the sum of debet (a correction's kredit does not reduce it), waived the sum of potongan;
-- - a monthly fee is due for the billable months of the enrolment (bulanterakhirtagihan: every month for
--   a current member, up to the month of leaving for a leaver); installment and per-item fees billed to a
--   member's or leaver's enrolment stay owed; a graduate's enrolment (the year after their own, made by
--   the graduation run) owes nothing: graduates owe on the enrolments of their own years;
-- - status tells current members ("Aktif") from leavers ("Keluar") and graduates ("Alumni"): the lists
--   that chase money show one or the other, never both unasked;
-- - what is owed is never below 0: an over-settled month or fee owes 0 rather than lowering a total;
-- - what is due is added up inside a lateral subquery per student period (the fee lines of the
--   period), never by joining a view grouped over every period; the monthly list takes it per class
--   setting instead (qrtarifkelas, qrtarifselisih), a view grouped over the tariffs only;
-- - the journal is reached per student period through its indexes (tmtransaksi.kodeperiode,
--   tdtransaksi.kodemtransaksi), inside lateral subqueries or grouped by keys the windows filter on,
--   so a filter on year, class or period is applied before anything is added up; the monthly arrears
--   and the ledger read the sums kept beside the journal (tdibayarbulanan, tbukubesarpembayaran).

-- What a fee type's tariffs cost a class setting of a year, and how many there are (none: the fee is not
-- billed there); and per student period and fee type, the difference its per-student amounts make. A
-- period's due is the first plus the second: the same sum as its fee lines (qrpembayaransiswa), read per
-- class instead of per student, so that a whole year's list adds up a few rows per class.
create or replace view public.qrtarifkelas as
select t.kodethnpelajaran, s.kode as kodeskelas, t.kodejenispembayaran, sum(t.besar)::double precision as besar,
       count(*) as jumlah
from public.tspembayaran t
join public.tskelas s on s.kodekelas = t.kodekelas and s.kodejurusan = t.kodejurusan
where t.kode <> 0 and not t.isdelete
group by t.kodethnpelajaran, s.kode, t.kodejenispembayaran;

create or replace view public.qrtarifselisih as
select ps.kodeperiode, ps.kodejenispembayaran, sum(ps.besar - t.besar)::double precision as selisih
from public.tspembayaranpersiswa ps
join public.tperiode p on p.kode = ps.kodeperiode
join public.tskelas s on s.kode = p.kodeskelas
join public.tspembayaran t
     on t.kodethnpelajaran = p.kodethnpelajaran and t.kodekelas = s.kodekelas and t.kodejurusan = s.kodejurusan
    and t.kodejenispembayaran = ps.kodejenispembayaran and t.kodeuraianpembayaran = ps.kodeuraianpembayaran
where t.kode <> 0 and not t.isdelete
group by ps.kodeperiode, ps.kodejenispembayaran;

-- What is still owed per student period, monthly fee type and month. Carries the guardian's number and
-- the year's name for the gateway's reminders.
create or replace view public.qrtunggakanbulanan as
select p.kodethnpelajaran, p.kode as kodeperiode, j.kode as kodejenispembayaran, j.jenispembayaran,
       b.kode as kodebulan, b.bulan, s.noinduk, s.nama, k.skelas, s.nohpwali, s.alamat, t.thnpelajaran,
       due.besarpersiswa as besar, coalesce(paid.total, 0)::double precision as dibayar,
       coalesce(paid.potongan, 0)::double precision as potongan,
       greatest(due.besarpersiswa - coalesce(paid.total, 0) - coalesce(paid.potongan, 0), 0)::double precision
           as besartunggakan,
       public.statussiswa(p.isaktif, p.isalumni, p.kodesiswa) as status
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran
join public.tmjenispembayaran j on j.isbulanan and not j.isdelete and j.kode <> 0
join public.qrtarifkelas tk
  on tk.kodethnpelajaran = p.kodethnpelajaran and tk.kodeskelas = p.kodeskelas and tk.kodejenispembayaran = j.kode
left join public.qrtarifselisih ts on ts.kodeperiode = p.kode and ts.kodejenispembayaran = j.kode
cross join lateral (select (tk.besar + coalesce(ts.selisih, 0))::double precision as besarpersiswa) due
join public.tmbulan b
  on b.kode <= public.bulanterakhirtagihan(p.isaktif, p.isalumni, p.tglkeluar, p.tglmutasi, t.thnpelajaran)
-- The period's payments of the fee type and month, as kept beside the journal.
left join (select kodeperiode, kodejenispembayaran, kodebulan, debet::double precision as total,
                  potongan::double precision as potongan
           from public.tdibayarbulanan) paid
       on paid.kodeperiode = p.kode and paid.kodejenispembayaran = j.kode and paid.kodebulan = b.kode
where p.kodesiswa <> 0;

-- What is still owed per student period and installment fee type: the whole fee less everything paid
-- on it, whatever the month.
create or replace view public.qrtunggakanangsuran as
select p.kodethnpelajaran, p.kode as kodeperiode, j.kode as kodejenispembayaran, j.jenispembayaran,
       s.noinduk, s.nama, k.skelas, s.nohpwali, s.alamat,
       due.besarpersiswa as besar, coalesce(paid.total, 0)::double precision as dibayar,
       greatest(due.besarpersiswa - coalesce(paid.total, 0) - coalesce(paid.potongan, 0), 0)::double precision
           as besartunggakan,
       public.statussiswa(p.isaktif, p.isalumni, p.kodesiswa) as status
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
join public.tmjenispembayaran j on j.isangsuran and not j.isdelete and j.kode <> 0 and not p.isalumni
join lateral (select sum(f.besarpersiswa)::double precision as besarpersiswa from public.qrpembayaransiswa f
              where f.kodeperiode = p.kode and f.kodejenispembayaran = j.kode having count(*) > 0) due on true
left join lateral (select sum(l.debet) as total, sum(l.potongan) as potongan
                   from public.tmtransaksi h
                   join public.tdtransaksi l on l.kodemtransaksi = h.kode
                   where h.kodeperiode = p.kode and l.ispembayaran and l.kodejenispembayaran = j.kode) paid on true
where p.kodesiswa <> 0;

-- What is still owed per fee line of a per-item fee type.
create or replace view public.qrtunggakanperitem as
select p.kodethnpelajaran, p.kode as kodeperiode, j.kode as kodejenispembayaran, j.jenispembayaran,
       f.kodeuraianpembayaran, f.uraianpembayaran, s.noinduk, s.nama, k.skelas, s.nohpwali, s.alamat,
       f.besarpersiswa as besar, coalesce(paid.total, 0)::double precision as dibayar,
       greatest(f.besarpersiswa - coalesce(paid.total, 0) - coalesce(paid.potongan, 0), 0)::double precision
           as besartunggakan,
       public.statussiswa(p.isaktif, p.isalumni, p.kodesiswa) as status
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
join public.tmjenispembayaran j on j.isperitem and not j.isdelete and j.kode <> 0 and not p.isalumni
join lateral (select d.kodeuraianpembayaran, min(d.uraianpembayaran)::varchar(75) as uraianpembayaran,
                     sum(d.besarpersiswa)::double precision as besarpersiswa
              from public.qrpembayaransiswa d
              where d.kodeperiode = p.kode and d.kodejenispembayaran = j.kode
              group by d.kodeuraianpembayaran) f on true
left join lateral (select sum(l.debet) as total, sum(l.potongan) as potongan
                   from public.tmtransaksi h
                   join public.tdtransaksi l on l.kodemtransaksi = h.kode
                   where h.kodeperiode = p.kode and l.ispembayaran and l.kodejenispembayaran = j.kode
                     and l.kodeuraianpembayaran = f.kodeuraianpembayaran) paid on true
where p.kodesiswa <> 0;

-- The student periods that owe something of a monthly, installment or per-item fee (voluntary fees are
-- never owed): the addressees of the demand letters.
create or replace view public.qrsiswatunggakan as
select p.kode as kodeperiode, p.kodethnpelajaran, s.noinduk, s.nama, k.skelas,
       s.nohpwali, s.alamat, public.statussiswa(p.isaktif, p.isalumni, p.kodesiswa) as status
from public.tperiode p
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
where p.kodesiswa <> 0
  and (exists (select 1 from public.qrtunggakanbulanan a where a.kodeperiode = p.kode and a.besartunggakan > 0)
       or exists (select 1 from public.qrtunggakanangsuran a where a.kodeperiode = p.kode and a.besartunggakan > 0)
       or exists (select 1 from public.qrtunggakanperitem a where a.kodeperiode = p.kode and a.besartunggakan > 0));

-- One row per payment action or correction (the lines of one visit with one cancellation key and one
-- ket1), with the student and the cashier who took it. `total` is money received; a correction's amount
-- stands in `koreksi` instead, so no total of received money counts it.
create or replace view public.qrlaporanpembayaran as
select p.kodethnpelajaran, t.thnpelajaran, h.kodeperiode, d.kodejenispembayaran, h.kodeuser,
       coalesce(u.nama, '')::varchar(100) as namapetugas, h.tgl, h.ke, h.nokwitansi,
       s.noinduk, s.nama, k.skelas, s.jeniskel, s.barcode, d.ket1,
       sum(case when d.iskoreksi then 0 else d.debet end)::double precision as total,
       sum(d.potongan)::double precision as potongan,
       d.kodemtransaksi, d.kodepembatalan,
       sum(case when d.iskoreksi then d.debet else 0 end)::double precision as koreksi, d.iskoreksi
from public.tmtransaksi h
join public.tdtransaksi d on d.kodemtransaksi = h.kode
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran
left join public.tuser u on u.kode = h.kodeuser
where d.ispembayaran
group by p.kodethnpelajaran, t.thnpelajaran, h.kodeperiode, d.kodejenispembayaran, h.kodeuser, u.nama, h.tgl,
         h.ke, h.nokwitansi, s.noinduk, s.nama, k.skelas, s.jeniskel, s.barcode, d.ket1, d.kodemtransaksi,
         d.kodepembatalan, d.iskoreksi;

-- Monthly recapitulation: per student period, monthly fee type and month in which something was paid,
-- the month's payments (dibayar), the date of the latest one (tgl) and the month's due (besar).
create or replace view public.qrrekapbulanan as
select r.kodethnpelajaran, r.kodejenispembayaran, r.kodebulan, r.kodeperiode, r.noinduk, r.nama, r.skelas,
       b.bulan, r.tgl, r.dibayar, coalesce(due.besarpersiswa, 0)::double precision as besar
from (select p.kodethnpelajaran, d.kodejenispembayaran, d.kodebulan, h.kodeperiode, s.noinduk, s.nama, k.skelas,
             max(h.tgl) as tgl, sum(d.debet)::double precision as dibayar
      from public.tmtransaksi h
      join public.tdtransaksi d on d.kodemtransaksi = h.kode
      join public.tperiode p on p.kode = h.kodeperiode
      join public.tsiswa s on s.kode = p.kodesiswa
      join public.qrkelas k on k.kode = p.kodeskelas
      join public.tmjenispembayaran j on j.kode = d.kodejenispembayaran and j.isbulanan
      where d.ispembayaran
      group by p.kodethnpelajaran, d.kodejenispembayaran, d.kodebulan, h.kodeperiode, s.noinduk, s.nama,
               k.skelas) r
join public.tmbulan b on b.kode = r.kodebulan
left join lateral (select sum(f.besarpersiswa)::double precision as besarpersiswa from public.qrpembayaransiswa f
                   where f.kodeperiode = r.kodeperiode and f.kodejenispembayaran = r.kodejenispembayaran) due
       on true;

-- Installment and per-item recapitulations: one row per payment action or correction, a payment labelled
-- by its ket5 ("Angsuran Ke 1", "Angsuran Ke 2", ...), a correction "Koreksi" (its ket5 says "Angsuran Ke 1"
-- too, but it never belongs in a payment's column).
create or replace view public.qrrekapangsuran as
select p.kodethnpelajaran, t.thnpelajaran, h.kodeperiode, d.kodejenispembayaran, s.noinduk, s.nama, k.skelas,
       (case when d.iskoreksi then 'Koreksi' else d.ket5 end)::text as ket, h.tgl,
       sum(d.debet)::double precision as dibayar, d.kodemtransaksi, d.kodepembatalan
from public.tmtransaksi h
join public.tdtransaksi d on d.kodemtransaksi = h.kode
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
join public.tmjenispembayaran j on j.kode = d.kodejenispembayaran and j.isangsuran
left join public.tmthnpelajaran t on t.kode = p.kodethnpelajaran
where d.ispembayaran
group by p.kodethnpelajaran, t.thnpelajaran, h.kodeperiode, d.kodejenispembayaran, s.noinduk, s.nama, k.skelas,
         d.ket5, h.tgl, d.kodemtransaksi, d.kodepembatalan, d.ket1, d.iskoreksi;

create or replace view public.qrrekapperitem as
select p.kodethnpelajaran, h.kodeperiode, d.kodejenispembayaran, d.kodeuraianpembayaran, s.noinduk, s.nama,
       k.skelas, (case when d.iskoreksi then 'Koreksi' else d.ket5 end)::text as ket, h.tgl,
       sum(d.debet)::double precision as dibayar, d.kodemtransaksi, d.kodepembatalan
from public.tmtransaksi h
join public.tdtransaksi d on d.kodemtransaksi = h.kode
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
join public.tmjenispembayaran j on j.kode = d.kodejenispembayaran and j.isperitem
where d.ispembayaran
group by p.kodethnpelajaran, h.kodeperiode, d.kodejenispembayaran, d.kodeuraianpembayaran, s.noinduk, s.nama,
         k.skelas, d.ket5, h.tgl, d.kodemtransaksi, d.kodepembatalan, d.ket1, d.iskoreksi;

-- Voluntary recapitulation: every voluntary line is labelled "Pembayaran 1" when written, so the
-- payments are numbered here, in date order per student period, fee type and item. The numbering is
-- partitioned by every column a window filters on, so those filters still reach the journal first.
create or replace view public.qrrekapsukarela as
select p.kodethnpelajaran, h.kodeperiode, d.kodejenispembayaran, d.kodeuraianpembayaran, s.noinduk, s.nama,
       k.skelas,
       ('Pembayaran ' || row_number() over (partition by p.kodethnpelajaran, k.skelas, d.kodejenispembayaran,
                                                         d.kodeuraianpembayaran, h.kodeperiode
                                            order by h.tgl, d.kode))::text as ket,
       h.tgl, d.debet::double precision as dibayar, d.kodemtransaksi
from public.tmtransaksi h
join public.tdtransaksi d on d.kodemtransaksi = h.kode
join public.tperiode p on p.kode = h.kodeperiode
join public.tsiswa s on s.kode = p.kodesiswa
join public.qrkelas k on k.kode = p.kodeskelas
join public.tmjenispembayaran j on j.kode = d.kodejenispembayaran and j.issukarela
where d.ispembayaran;

-- Payment journal: the fee lines (payments and corrections) as stored; a line not yet posted has no
-- tgl_post and so never falls between two posting dates.
create or replace view public.qrbukujurnalpembayaran as
select d.kode, p.kodethnpelajaran, d.kodejenispembayaran, d.kodeuraianpembayaran, d.tgl_post, d.ket3,
       d.debet, d.kredit, d.kodemtransaksi
from public.tdtransaksi d
join public.tmtransaksi h on h.kode = d.kodemtransaksi
join public.tperiode p on p.kode = h.kodeperiode
where d.ispembayaran;

-- Payment ledger: per fee item and academic year, the sums of the posted fee lines (kept beside the
-- journal; a year and item whose posted lines are all gone has no row).
create or replace view public.qrbukubesarpembayaran as
select b.kodethnpelajaran, b.kodeuraianpembayaran, coalesce(u.norek, '')::varchar(10) as norek,
       coalesce(u.uraianpembayaran, '')::varchar(75) as uraianpembayaran,
       b.debet::double precision as debet, b.kredit::double precision as kredit
from public.tbukubesarpembayaran b
left join public.tmuraianpembayaran u on u.kode = b.kodeuraianpembayaran
where b.jumlah <> 0;
