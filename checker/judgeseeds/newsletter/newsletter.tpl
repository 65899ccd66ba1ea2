<TYPE>
  TPriority = (prLow, prHigh);
  TItem = record
    Title: string;
    Priority: TPriority;
  end;
const
  Items: array[1..3] of TItem = (
    (Title: 'Spring fair'; Priority: prLow),
    (Title: 'Road works on Elm Street'; Priority: prHigh),
    (Title: 'Library''s new hours'; Priority: prLow));
</TYPE>
<CONST>Rule = '<hr/>';</CONST>
<VAR>i: Integer; shown: Integer</VAR>
<EVENT NAME="OnItem" PARAMETERS="Sender: TObject; " PARAMS="const Title: string"/>
<EVENT NAME="OnFilter" PARAMETERS="Priority: TPriority" RETURN="Boolean"/>
<METHOD NAME="Marker" PARAMETERS="Priority: TPriority" RETURN="string"><%
  if Priority = prHigh then
    result := '[!] '
  else
    result := '';
%></METHOD>
<METHOD NAME="Digits" PARAMETERS="n: Integer" RETURN="string"><VAR>s: string</VAR><% Str(n, s); result := s; %></METHOD>
<h1>Newsletter</h1><% Outputstream.write(#10);
shown := 0;
for i := Low(Items) to High(Items) do
  if not Assigned(fOnFilter) or fOnFilter(Items[i].Priority) then begin
    Inc(shown);
    if Assigned(fOnItem) then fOnItem(self, Items[i].Title); %>
<h3><% Outputstream.write(Marker(Items[i].Priority) + Items[i].Title); %></h3><% Outputstream.write(#10);
  end; %>
<% Outputstream.write(Rule); %><p>Items shown: <% Outputstream.write(Digits(shown)); %> of <% Outputstream.write(Digits(High(Items))); %></p>
