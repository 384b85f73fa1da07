-- SMS gateway: inbox of received messages and the keyword list.

-- Inbox, one row per received SMS. Rows are never changed; they are removed by date range.
create table if not exists public.tsmsmasuk (
    kode bigint primary key,
    nohp varchar(50),            -- sender's number as the modem reports it
    isipesan text,
    tgl date                     -- date of arrival
);

create index if not exists ix_tsmsmasuk_tgl on public.tsmsmasuk (tgl);

-- Keyword list kept by the "Kunci SMS" window.
create table if not exists public.tkuncisms (
    kode bigint primary key,
    kunci varchar(100)
);
