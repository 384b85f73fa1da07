-- The school's time zone: every connection of every program takes dates and times in it, whatever the
-- server's or the workstation's own zone. The administrator changes it in "Identitas Sekolah".
alter table public.tidentitas add column if not exists zonawaktu varchar(64) not null default 'Asia/Jakarta';
