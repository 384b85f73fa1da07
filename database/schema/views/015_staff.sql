-- Teachers and staff views, re-created whenever this file changes.

-- Teachers read from a spreadsheet, waiting to be imported.
create or replace view public.qrimportguru as
select i.kode, i.kodeuser, i.keterangan, i.barcode, i.nip, i.nama, i.alamat, i.nohp, i.nuptk, i.tmp_lhr, i.tgl_lhr,
       i.komputer
from public.timportguru i;
