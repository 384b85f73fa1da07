-- SMS gateway: the keyword auto-reply finds the asking student by the number in the message through this
-- index, so only that student's payments are read and not every student of the school compared.
create index if not exists ix_tsiswa_noinduk_upper on public.tsiswa (upper(noinduk));
